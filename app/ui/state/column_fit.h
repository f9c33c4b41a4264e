#pragma once

namespace tovrel {

// Which optional columns an app list of a given width shows.
struct ColumnFit {
    bool numbers = false;
    bool bars = false;

    bool operator==(const ColumnFit&) const = default;
};

inline constexpr double kFiguresColumnWidth = 116;  // gap, "Out", gap, "In"
inline constexpr double kMeterColumnWidth = 56;     // gap and the mirror meter

// Room beyond the name's least width and the chip: W − 200 − 80. The figures come first and
// take 116 pixels; the meter takes 56 of what remains.
ColumnFit columnFit(double listWidth, bool numbersAllowed, bool barsAllowed);

}  // namespace tovrel
