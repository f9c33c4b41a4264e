#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/history/history_day.h"
#include "app/history/history_range.h"

namespace tovrel {

// Two indexes into the strip's days, first and last, both included.
struct DaySpan {
    int first = 0;
    int last = 0;

    int count() const { return last - first + 1; }
    bool operator==(const DaySpan&) const = default;
};

// The days the period starting at `periodStart` reaches into, from the first of them to today;
// none when it covers every bar, starts after them, or has no start. A day ends where the next
// one starts, so a day of 23 or 25 hours ends at its own next midnight.
std::optional<DaySpan> periodSpan(const std::vector<HistoryDay>& days,
                                  std::optional<int64_t> periodStart);

// The day under `x` in a bars area `width` wide holding `count` days, clamped to the days; 0
// when there are none.
int dayAt(double x, double width, std::size_t count);

// What the bars shade: the dragged span while a drag runs, else the days inside the picked
// range, else none.
std::optional<DaySpan> shadedSpan(std::optional<int> dragStart, std::optional<int> dragEnd,
                                  const std::optional<HistoryRange>& range,
                                  const std::vector<HistoryDay>& days);

// The range from local midnight of the earlier of days `a` and `b` to local midnight after the
// later one. Both must index `days`.
HistoryRange rangeOfDays(const std::vector<HistoryDay>& days, int a, int b);

// Local midnight of the calendar day after the one that starts at `dayStart`.
int64_t nextLocalMidnight(int64_t dayStart);

}  // namespace tovrel
