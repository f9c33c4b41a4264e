/*
 * Turns day totals into bar lengths, bands and label positions without drawing anything. The slot
 * width and the base line are worked out first, since the bars, the period line and the shade are
 * all placed from them. One maximum over both directions scales the bars, and the labels come last
 * because the dates must make way for "Today".
 */
#include "app/ui/state/history_bars_geometry.h"

#include <algorithm>
#include <utility>

#include "app/ui/state/history_strip_text.h"

namespace tovrel {
namespace {

// Inset, bar share and inset add up to 1, so the period line runs from the first bar's left edge
// to the last bar's right edge while the bar width is not clamped.
constexpr double kSlotInset = 0.19;
constexpr double kBarShare = 0.62;
constexpr double kShortestBar = 1.5;
constexpr int kLabelEvery = 7;
constexpr double kLabelGap = 4;

// A bar's length for `value` against `max`: at least 1.5 pixels so the smallest day shows, 0
// when there is nothing.
double barLength(int64_t value, int64_t max, double longest) {
    if (max <= 0 || value <= 0) return 0;
    const double length = static_cast<double>(value) / static_cast<double>(max) * longest;
    // With `longest` 40, a value of 1 against 1000 gives 0.04 and is raised to 1.5. The inner
    // minimum keeps the lower bound from passing the upper one on a very low area, which
    // std::clamp does not permit.
    return std::clamp(length, std::min(kShortestBar, longest), longest);
}

}  // namespace

BarsGeometry layoutHistoryBars(const std::vector<HistoryDay>& days, double width, double height,
                               const std::optional<DaySpan>& shaded,
                               const std::optional<DaySpan>& periodSpan,
                               const std::function<double(const std::string&)>& labelWidth) {
    BarsGeometry g;
    if (days.empty()) return g;
    const double count = static_cast<double>(days.size());
    g.slot = width / count;
    g.barWidth = std::clamp(kBarShare * g.slot, 2.0, 14.0);
    g.cornerRadius = g.barWidth / 2.6;
    const double chartBottom = height - kBarsLabelBand;
    g.baseY = chartBottom / 2;
    g.labelTop = chartBottom + 3;
    // Leaves 4 pixels beyond the longest bar. On an area too low for that it is 0, and so is every
    // bar.
    const double longest = std::max(0.0, g.baseY - 4);

    if (periodSpan) {
        g.periodLine =
            BarsLine{periodSpan->first * g.slot + kSlotInset * g.slot,
                     (periodSpan->last + 1) * g.slot - kSlotInset * g.slot, chartBottom + 2.5};
    }
    if (shaded) {
        // `last` is included in the span, so the right edge is the start of the slot after it.
        g.shade = BarsLine{shaded->first * g.slot, (shaded->last + 1) * g.slot, 0};
        g.shadeBottom = chartBottom;
    }

    // Sent and received share this maximum, so their lengths can be compared with each other.
    int64_t max = 0;
    for (const HistoryDay& day : days) max = std::max({max, day.sent, day.received});

    g.days.reserve(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const HistoryDay& day = days[i];
        const int index = static_cast<int>(i);
        DayBars bars;
        bars.x = index * g.slot + (g.slot - g.barWidth) / 2;
        bars.sent = barLength(day.sent, max, longest);
        bars.received = barLength(day.received, max, longest);
        // The home part is scaled like the whole bar and limited to the day's total, so it cannot
        // stick out. Testing the bar first ensures that the total is positive and the clamp's
        // bounds are in order.
        bars.homeSent =
            bars.sent > 0 ? barLength(std::clamp(day.homeSent, int64_t{0}, day.sent), max, longest)
                          : 0;
        bars.homeReceived =
            bars.received > 0
                ? barLength(std::clamp(day.homeReceived, int64_t{0}, day.received), max, longest)
                : 0;
        bars.dimmed = shaded && (index < shaded->first || index > shaded->last);
        g.days.push_back(bars);
    }

    // "Today" sits on the last slot; a date that would run into it is left out.
    const auto placed = [&](const std::string& text, double centre) {
        const double w = labelWidth ? labelWidth(text) : 0;
        const double x = std::clamp(centre - w / 2, 0.0, std::max(0.0, width - w));
        return std::pair{x, w};
    };
    const std::string today = "Today";
    // Placed before the dates, which are tested against its left edge.
    const double todayX = placed(today, (count - 0.5) * g.slot).first;
    for (std::size_t i = 0; i < days.size(); i += kLabelEvery) {
        std::string text = monthDay(days[i].dayStart);
        const auto [x, w] = placed(text, (static_cast<double>(i) + 0.5) * g.slot);
        // With 30 days on 300 pixels and labels 30 wide, "Today" starts at 270. The date of index
        // 21 ends at 230 and stays; that of index 28 would end at 300 and is skipped.
        if (i + 1 == days.size() || x + w + kLabelGap > todayX) continue;
        g.labels.push_back({std::move(text), x});
    }
    g.labels.push_back({today, todayX});
    return g;
}

}  // namespace tovrel
