#pragma once

namespace tovrel {

// A rectangle in a row's own coordinates, in logical pixels.
struct RowBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool operator==(const RowBox&) const = default;
};

inline constexpr double kRowSideInset = 16;
inline constexpr double kOperatorRowLeftInset = 72;
inline constexpr double kChipWidth = 80;
inline constexpr double kChipHeight = 24;
inline constexpr double kFigureWidth = 50;
inline constexpr double kFigureHeight = 22;
inline constexpr double kFigureGap = 6;
inline constexpr double kMeterWidth = 46;
inline constexpr double kMeterHeight = 28;
inline constexpr double kMenuButtonWidth = 22;
inline constexpr double kMenuButtonHeight = 26;
inline constexpr double kColumnGap = 10;

// Where the parts of an app row or an operator row sit. Boxes of parts that are not shown
// have no width.
struct RowLayout {
    RowBox chevron;  // the 16 × 26 expand tap area
    RowBox tile;
    RowBox name;
    RowBox meter;
    RowBox sentFigure;
    RowBox receivedFigure;
    RowBox chip;
    RowBox menuButton;

    bool operator==(const RowLayout&) const = default;
};

// An app row: 16-pixel insets, chevron, tile, the name taking the free width, then meter,
// figures, chip and menu button from the right. Every part is centred vertically.
RowLayout layoutAppRow(double width, double height, bool numbers, bool bars);

// An operator row: the name from 72 pixels, then the meter's place kept empty, figures, chip,
// and the menu button's 22 pixels left empty, lined up with the app rows above.
RowLayout layoutOperatorRow(double width, double height, bool numbers, bool bars);

// The column header's heads, lined up with the rows: "Now" over the meter, "Out" and "In"
// over the figures, "Sent to" over the chip; `label` is the free width on the left.
struct HeaderLayout {
    RowBox label;
    RowBox now;
    RowBox out;
    RowBox in;
    RowBox sentTo;

    bool operator==(const HeaderLayout&) const = default;
};

HeaderLayout layoutHeader(double width, double height, bool numbers, bool bars);

}  // namespace tovrel
