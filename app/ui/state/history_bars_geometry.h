#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/history/history_day.h"
#include "app/ui/state/history_strip_days.h"

namespace tovrel {

// One day's bars: sent grows up from the base line, received down; each has a home part drawn
// over it. A length of 0 is not drawn.
struct DayBars {
    double x = 0;  // left edge of both bars
    double sent = 0;
    double homeSent = 0;
    double received = 0;
    double homeReceived = 0;
    bool dimmed = false;

    bool operator==(const DayBars&) const = default;
};

struct BarsLabel {
    std::string text;
    double x = 0;  // left edge, kept inside the area

    bool operator==(const BarsLabel&) const = default;
};

struct BarsLine {
    double x1 = 0;
    double x2 = 0;
    double y = 0;

    bool operator==(const BarsLine&) const = default;
};

// Everything the history bars draw, in the bars area's coordinates.
struct BarsGeometry {
    double slot = 0;
    double barWidth = 0;
    double cornerRadius = 0;
    double baseY = 0;
    double labelTop = 0;
    std::optional<BarsLine> periodLine;
    // The shaded span from x1 to x2, top to `shadeBottom`.
    std::optional<BarsLine> shade;
    double shadeBottom = 0;
    std::vector<DayBars> days;
    std::vector<BarsLabel> labels;

    bool operator==(const BarsGeometry&) const = default;
};

inline constexpr double kBarsLabelBand = 18;  // under the bars, for the dates

// The bars of `days` on an area `width` x `height`; empty (no days, no labels) when there are
// no days. `labelWidth` measures a date label in the labels' font.
BarsGeometry layoutHistoryBars(const std::vector<HistoryDay>& days, double width, double height,
                               const std::optional<DaySpan>& shaded,
                               const std::optional<DaySpan>& periodSpan,
                               const std::function<double(const std::string&)>& labelWidth);

}  // namespace tovrel
