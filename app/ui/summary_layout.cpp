/*
 * Places the summary column's boxes by arithmetic alone, without painting or measuring text. One
 * running y goes down the column: each card notes its top, adds its inset and rows, and takes its
 * height from where y ends up. Widths found by subtraction are floored at zero, so a very narrow
 * column gives empty boxes rather than negative ones. The legend fit is a separate step that
 * shares a row's width between names and figures.
 */
#include "app/ui/summary_layout.h"

#include <algorithm>

namespace tovrel {
namespace {

constexpr double kHeadingHeight = 18;
constexpr double kTileHeight = 54;
constexpr double kSubLineHeight = 16;
constexpr double kTotalHeight = 32;
constexpr double kLegendRowHeight = 22;
constexpr double kOperatorRowHeight = 26;
constexpr double kNothingHeight = 20;
constexpr double kChipGap = 8;

}  // namespace

SummaryLayout layoutSummary(const SummaryMeasures& m) {
    SummaryLayout l;
    // A column 319 wide gives a card of 291 and an inner width of 267, starting at x 26.
    const double cardWidth = std::max(0.0, m.width - 2 * kSummaryMargin);
    const double inner = std::max(0.0, cardWidth - 2 * kSummaryCardInset);
    const double left = kSummaryMargin + kSummaryCardInset;
    double y = kSummaryMargin;

    // "Right now": heading, then the two tiles side by side.
    double top = y;
    y += kSummaryCardInset;
    l.nowHeading = {left, y, inner, kHeadingHeight};
    y += kHeadingHeight + 8;
    const double tileWidth = std::max(0.0, (inner - kSummaryTileGap) / 2);
    l.tiles = {PaneBox{left, y, tileWidth, kTileHeight},
               PaneBox{left + tileWidth + kSummaryTileGap, y, tileWidth, kTileHeight}};
    y += kTileHeight + kSummaryCardInset;
    l.cards[0] = {kSummaryMargin, top, cardWidth, y - top};
    y += kSummaryCardGap;

    // "Where your data went": heading row with the toggle at its right end, sub-line, total,
    // split bar, legend.
    top = y;
    y += kSummaryCardInset;
    // The row is as tall as the taller of heading and toggle, and both are centred in it: with a
    // toggle 24 high the heading sits 3 lower.
    const double rowHeight = std::max(kHeadingHeight, m.toggleHeight);
    l.toggle = {left + inner - m.toggleWidth, y + (rowHeight - m.toggleHeight) / 2, m.toggleWidth,
                m.toggleHeight};
    l.whereHeading = {left, y + (rowHeight - kHeadingHeight) / 2,
                      std::max(0.0, inner - m.toggleWidth - 8), kHeadingHeight};
    y += rowHeight + 2;
    l.subLine = {left, y, inner, kSubLineHeight};
    y += kSubLineHeight + 4;
    l.total = {left, y, inner, kTotalHeight};
    y += kTotalHeight + 8;
    l.bar = {left, y, inner, kSummaryBarHeight};
    y += kSummaryBarHeight + 8;
    for (int i = 0; i < m.legendRows; ++i) {
        l.legend.push_back({left, y, inner, kLegendRowHeight});
        y += kLegendRowHeight;
    }
    y += kSummaryCardInset - 2;
    l.cards[1] = {kSummaryMargin, top, cardWidth, y - top};
    y += kSummaryCardGap;

    // Operators: name, chip and the figure column; or the one line saying there are none.
    top = y;
    y += kSummaryCardInset;
    l.operatorsHeading = {left, y, inner, kHeadingHeight};
    y += kHeadingHeight + 6;
    if (m.operatorRows == 0) {
        l.nothingLine = {left, y, inner, kNothingHeight};
        y += kNothingHeight;
    }
    for (int i = 0; i < m.operatorRows; ++i) {
        SummaryOperatorRow row;
        row.row = {left, y, inner, kOperatorRowHeight};
        row.figure = {left + inner - kSummaryFigureColumn, y, kSummaryFigureColumn,
                      kOperatorRowHeight};
        // Placed from the right: with an inner width of 267 the figure starts at 235, the chip at
        // 197, and the name keeps 163.
        row.chip = {row.figure.x - kChipGap - kSummaryChipWidth, y + 5, kSummaryChipWidth,
                    kOperatorRowHeight - 10};
        row.name = {left, y, std::max(0.0, row.chip.x - kChipGap - left), kOperatorRowHeight};
        l.operators.push_back(row);
        y += kOperatorRowHeight;
    }
    y += kSummaryCardInset - 2;
    l.cards[2] = {kSummaryMargin, top, cardWidth, y - top};

    y += kSummaryFootnoteGap;
    l.footnote = {kSummaryMargin + 2, y, std::max(0.0, cardWidth - 4), m.footnoteHeight};
    y += m.footnoteHeight + kSummaryMargin;
    l.contentHeight = y;
    return l;
}

LegendFit fitLegend(double rowWidth, const std::vector<LegendRowText>& rows) {
    const double room = rowWidth - kLegendNameInset - kLegendFigureGap;
    LegendFit fit;
    for (const LegendRowText& row : rows) {
        // The figureWidth test also keeps a zero out of the division below. In a room of 242, a
        // name of 100 and a figure of 160 give 142 / 160 = 0.8875; the smallest scale over the
        // rows wins.
        if (row.figureWidth > 0 && row.nameWidth + row.figureWidth > room) {
            fit.figureScale =
                std::min(fit.figureScale, std::max((room - row.nameWidth) / row.figureWidth, 0.0));
        }
    }
    // The floor may leave too little for a name: beside a figure of 160 scaled to 128, a name of
    // 150 gets 114 of the 242.
    fit.figureScale = std::max(fit.figureScale, kLegendFigureMinScale);
    for (const LegendRowText& row : rows) {
        fit.nameWidths.push_back(std::max(0.0, room - row.figureWidth * fit.figureScale));
    }
    return fit;
}

}  // namespace tovrel
