/*
 * Computes the strip's boxes from its size and the measured texts, without touching a widget. The
 * left column is filled from both ends, title at the top and totals at the foot, and the sentence
 * gets what remains. The right column is then set from the right edge, and the bars take the space
 * between the columns.
 */
#include "app/ui/history_strip_layout.h"

#include <algorithm>

namespace tovrel {
namespace {

constexpr double kSideMargin = 18;
constexpr double kCompactSideMargin = 14;
constexpr double kTopMargin = 14;
constexpr double kCompactTopMargin = 8;
constexpr double kBarsGap = 16;  // between the bars and either column
constexpr double kBarsTop = 12;
constexpr double kBarsBottom = 6;
constexpr double kTitleGap = 4;
constexpr double kTotalsGap = 6;
constexpr double kPhraseGap = 6;

}  // namespace

HistoryStripLayout layoutHistoryStrip(const HistoryStripMeasures& m) {
    HistoryStripLayout l;
    // A height of exactly 130 still gets the normal margins.
    l.compact = m.height < kStripCompactBelow;
    const double side = l.compact ? kCompactSideMargin : kSideMargin;
    const double top = l.compact ? kCompactTopMargin : kTopMargin;
    const double columnWidth = std::max(0.0, m.leftWidth - 2 * side);
    const double bottom = m.height - top;

    l.title = {side, top, columnWidth, m.titleHeight};
    const double totalsHeight = m.captionHeight + m.valueHeight;
    // The totals stand at the foot, but never above the title's end. At height 164 with a caption
    // of 14 and a value of 20 they start at 150 - 34 = 116.
    const double totalsTop = std::max(l.title.bottom(), bottom - totalsHeight);
    const double half = columnWidth / 2;
    l.sentCaption = {side, totalsTop, half, m.captionHeight};
    l.sentValue = {side, totalsTop + m.captionHeight, half, m.valueHeight};
    l.receivedCaption = {side + half, totalsTop, half, m.captionHeight};
    l.receivedValue = {side + half, totalsTop + m.captionHeight, half, m.valueHeight};
    const double sentenceTop = l.title.bottom() + kTitleGap;
    l.sentence = {side, sentenceTop, columnWidth,
                  std::max(0.0, totalsTop - kTotalsGap - sentenceTop)};

    const double rightEdge = m.width - side;
    // In a narrow window the right column shrinks instead of running into the left one. With
    // leftWidth 240 and side 18, width 1000 puts its left edge at 806, while width 300 keeps it at
    // 240.
    const double rightLeft = std::max(m.leftWidth, rightEdge - kStripRightColumn);
    const double groupHeight = m.pillHeight + kPhraseGap + m.phraseHeight;
    const double groupTop = (m.height - groupHeight) / 2;
    l.pill = {rightEdge - m.pillWidth, groupTop, m.pillWidth, m.pillHeight};
    l.phrase = {rightLeft, groupTop + m.pillHeight + kPhraseGap, rightEdge - rightLeft,
                m.phraseHeight};

    const double barsLeft = m.leftWidth + kBarsGap;
    const double barsTop = l.compact ? kCompactTopMargin : kBarsTop;
    // Limited to zero where the columns leave no room. In the same example, width 1000 gives 806 -
    // 16 - 256 = 534, and width 300 gives 0.
    l.bars = {barsLeft, barsTop, std::max(0.0, rightLeft - kBarsGap - barsLeft),
              std::max(0.0, m.height - barsTop - kBarsBottom)};
    return l;
}

}  // namespace tovrel
