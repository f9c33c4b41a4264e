#pragma once

#include <array>
#include <vector>

#include "app/ui/pane_box.h"

namespace tovrel {

inline constexpr double kSummaryMargin = 14;
inline constexpr double kSummaryCardGap = 10;
inline constexpr double kSummaryFootnoteGap = 14;
inline constexpr double kSummaryCardInset = 12;
inline constexpr double kSummaryCardRadius = 10;
inline constexpr double kSummaryTileGap = 8;
inline constexpr double kSummaryBarHeight = 10;
inline constexpr double kSummaryChipWidth = 30;
inline constexpr double kSummaryFigureColumn = 58;

// What the summary column's layout depends on besides the constants above.
struct SummaryMeasures {
    double width = 0;           // the column, scroll bar excluded
    int legendRows = 3;         // 3 to 5
    int operatorRows = 0;       // 0 shows the single "Nothing attributed yet." line
    double footnoteHeight = 0;  // the footnote wrapped to the content width
    double toggleWidth = 0;
    double toggleHeight = 0;
};

struct SummaryOperatorRow {
    PaneBox row;
    PaneBox name;
    PaneBox chip;
    PaneBox figure;

    bool operator==(const SummaryOperatorRow&) const = default;
};

// The three cards, top to bottom, and everything placed in them.
struct SummaryLayout {
    std::array<PaneBox, 3> cards;
    // "Right now"
    PaneBox nowHeading;
    std::array<PaneBox, 2> tiles;  // out, in
    // "Where your data went"
    PaneBox whereHeading;
    PaneBox toggle;
    PaneBox subLine;
    PaneBox total;
    PaneBox bar;
    std::vector<PaneBox> legend;
    // Operators
    PaneBox operatorsHeading;
    std::vector<SummaryOperatorRow> operators;
    PaneBox nothingLine;  // empty when there are operators
    PaneBox footnote;
    double contentHeight = 0;

    bool operator==(const SummaryLayout&) const = default;
};

SummaryLayout layoutSummary(const SummaryMeasures& m);

// A legend row: its square and the class name from the left, the figure at the right.
inline constexpr double kLegendNameInset = 17;
inline constexpr double kLegendFigureGap = 8;
inline constexpr double kLegendFigureMinScale = 0.8;

// How legend rows of `rowWidth` share themselves between class names and figures measured at
// the legend's size. Amounts ("13.2 MB ↑  13.2 MB ↓") are long: the figures shrink together, so
// that the column keeps one size, down to kLegendFigureMinScale, before a name is cut.
struct LegendRowText {
    double nameWidth = 0;
    double figureWidth = 0;
};
struct LegendFit {
    double figureScale = 1;
    std::vector<double> nameWidths;  // the room left for each name; less than its width cuts it

    bool operator==(const LegendFit&) const = default;
};
LegendFit fitLegend(double rowWidth, const std::vector<LegendRowText>& rows);

}  // namespace tovrel
