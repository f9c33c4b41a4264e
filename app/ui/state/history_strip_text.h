#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/history/history_day.h"
#include "app/history/history_range.h"
#include "app/history/period.h"
#include "app/model/traffic_filter.h"
#include "app/ui/state/history_strip_days.h"

namespace tovrel {

// The local date of `ms` as the English month abbreviation and the day: "Mar 4".
std::string monthDay(int64_t ms);

// The days of a picked range: "Mar 4", or "Mar 1 – Mar 4" when it spans several.
std::string rangePhrase(const HistoryRange& range);

// The sentence under "Traffic Totals" saying what the totals cover: the period or the dragged
// days, the selection, the search and the filter.
std::string trafficTotalsText(const std::optional<std::string>& selectionLabel,
                              const TrafficFilter& filter, Period period, const std::string& search,
                              const std::optional<HistoryRange>& range);

// The strip's right column under the live pill: "Showing right now" with no range picked,
// otherwise what the shaded days are ("Showing 4 days", "Showing Mar 4", "Showing a selection").
std::string selectionPhrase(bool rangePicked, const std::optional<DaySpan>& shaded,
                            const std::vector<HistoryDay>& days);

// "Traffic Totals", or "Traffic Totals · " and the selection.
std::string trafficTotalsTitle(const std::optional<std::string>& selectionLabel);

// How many lines of height `lineHeight` fit in `availableHeight`, at most 4; 0 when none does.
int linesThatFit(double availableHeight, double lineHeight);

}  // namespace tovrel
