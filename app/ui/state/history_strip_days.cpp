/*
 * Converts between positions in the bars area, day indexes and time ranges in milliseconds. The
 * code relies on the days being in ascending order, each starting at local midnight. Day spans
 * include their last index, while a HistoryRange excludes its end, so the conversions have to step
 * over to the following midnight.
 */
#include "app/ui/state/history_strip_days.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace tovrel {
namespace {

constexpr int64_t kDayMs = 86'400'000;

// The last day has no successor to end it, so it is taken to last 24 hours.
int64_t dayEnd(const std::vector<HistoryDay>& days, std::size_t i) {
    return i + 1 < days.size() ? days[i + 1].dayStart : days[i].dayStart + kDayMs;
}

}  // namespace

std::optional<DaySpan> periodSpan(const std::vector<HistoryDay>& days,
                                  std::optional<int64_t> periodStart) {
    if (days.empty() || !periodStart) return std::nullopt;
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The first day that ends after the start is the first one the period touches. With seven
        // days and a start inside the fourth, the span is 3 to 6.
        if (*periodStart < dayEnd(days, i)) {
            if (i == 0) return std::nullopt;
            return DaySpan{static_cast<int>(i), static_cast<int>(days.size()) - 1};
        }
    }
    return std::nullopt;
}

int dayAt(double x, double width, std::size_t count) {
    if (count == 0 || !(width > 0)) return 0;
    // With 30 days on 300 pixels, x = 95 gives 9. The right edge, x = 300, gives 30 and is brought
    // back to 29.
    const double position = std::floor(x / width * static_cast<double>(count));
    const double last = static_cast<double>(count - 1);
    if (!(position >= 0)) return 0;  // also a position that is not a number
    // Limited while still a double, because converting a value too large for an int is undefined.
    return static_cast<int>(std::min(position, last));
}

std::optional<DaySpan> shadedSpan(std::optional<int> dragStart, std::optional<int> dragEnd,
                                  const std::optional<HistoryRange>& range,
                                  const std::vector<HistoryDay>& days) {
    if (dragStart && dragEnd) {
        // A drag to the left ends on a lower index than it started on, so the two are put in
        // order.
        return DaySpan{std::min(*dragStart, *dragEnd), std::max(*dragStart, *dragEnd)};
    }
    if (!range || days.empty()) return std::nullopt;
    std::optional<DaySpan> span;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const int64_t start = days[i].dayStart;
        // A day that starts exactly at the range's end lies outside it.
        if (start < range->start || start >= range->end) continue;
        const int index = static_cast<int>(i);
        if (!span) span = DaySpan{index, index};
        span->last = index;
    }
    return span;
}

HistoryRange rangeOfDays(const std::vector<HistoryDay>& days, int a, int b) {
    const auto lo = static_cast<std::size_t>(std::min(a, b));
    const auto hi = static_cast<std::size_t>(std::max(a, b));
    // Asks the calendar for the end instead of adding 24 hours, which would miss midnight when the
    // clocks change on that day.
    return {days[lo].dayStart, nextLocalMidnight(days[hi].dayStart)};
}

int64_t nextLocalMidnight(int64_t dayStart) {
    std::time_t seconds = static_cast<std::time_t>(dayStart / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    // Starts from zeroed fields, so the hour, minute and second stand for midnight.
    std::tm next{};
    next.tm_year = parts.tm_year;
    next.tm_mon = parts.tm_mon;
    next.tm_mday = parts.tm_mday + 1;  // mktime carries this into months and years
    next.tm_isdst = -1;                // the zone decides for that date
    return static_cast<int64_t>(std::mktime(&next)) * 1000;
}

}  // namespace tovrel
