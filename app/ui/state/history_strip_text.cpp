/*
 * Builds the history strip's wording and decides how many lines of it fit. Dates pass through
 * `monthDay`, which reads them in the local time zone, and a picked range takes precedence over
 * the period wherever both could be named. Optional parts such as the selection, search and filter
 * each add their own sentence only when set.
 */
#include "app/ui/state/history_strip_text.h"

#include <array>
#include <cmath>
#include <ctime>

#include "app/model/destination_scope.h"
#include "app/model/size_floor.h"
#include "app/model/text_case.h"

namespace tovrel {
namespace {

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kMostLines = 4;
constexpr double kLinesSlack = 3 + 4;

std::string periodPhrase(Period period) {
    if (period == Period::all) return "all history";
    return lowerCase(label(period));
}

}  // namespace

std::string rangePhrase(const HistoryRange& range) {
    const std::string first = monthDay(range.start);
    // The end is excluded, so one millisecond earlier falls on the last day covered: a range
    // ending at midnight on Mar 5 reads "– Mar 4".
    const std::string last = monthDay(range.end - 1);
    return first == last ? first : first + " – " + last;
}

std::string monthDay(int64_t ms) {
    int64_t seconds = ms / 1000;
    // Division rounds towards zero, but a time before 1970 belongs to the second below: −1 ms
    // gives 0 and is corrected to −1.
    if (ms % 1000 < 0) --seconds;
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    return std::string(kMonths[static_cast<std::size_t>(parts.tm_mon)]) + " " +
           std::to_string(parts.tm_mday);
}

std::string trafficTotalsText(const std::optional<std::string>& selectionLabel,
                              const TrafficFilter& filter, Period period, const std::string& search,
                              const std::optional<HistoryRange>& range) {
    std::string text = "Updates with all filters.";
    if (range) {
        text += " Currently showing " + rangePhrase(*range) + ", dragged on the bars.";
    } else {
        text += " Currently showing " + periodPhrase(period) + " selected above.";
    }
    if (selectionLabel) text += " Only " + *selectionLabel + ".";
    // A search that trims to nothing adds no sentence.
    const std::string_view term = trimmed(search);
    // Appended piece by piece: GCC 12 takes `"literal" + std::string&&` for an overlapping copy.
    if (!term.empty()) text.append(" Searching “").append(term).append("”.");
    if (filter.scope != DestinationScope::any)
        text.append(" ").append(label(filter.scope)).append(".");
    if (filter.floor != SizeFloor::any) text.append(" ").append(label(filter.floor)).append(".");
    return text;
}

std::string selectionPhrase(bool rangePicked, const std::optional<DaySpan>& shaded,
                            const std::vector<HistoryDay>& days) {
    // Tested before the shade, because a running drag can shade days while no range is picked yet.
    if (!rangePicked) return "Showing right now";
    // A picked range may hold none of the strip's days, and then there is no date or count to
    // name.
    if (!shaded) return "Showing a selection";
    if (shaded->count() > 1) return "Showing " + std::to_string(shaded->count()) + " days";
    const auto index = static_cast<std::size_t>(shaded->first);
    // Keeps a span that does not match these days from reading past their end.
    if (index >= days.size()) return "Showing a selection";
    return "Showing " + monthDay(days[index].dayStart);
}

std::string trafficTotalsTitle(const std::optional<std::string>& selectionLabel) {
    if (!selectionLabel) return "Traffic Totals";
    return "Traffic Totals · " + *selectionLabel;
}

int linesThatFit(double availableHeight, double lineHeight) {
    // Written as negated comparisons so that a value that is not a number also gives 0.
    if (!(lineHeight > 0) || !(availableHeight > 0)) return 0;
    // The slack comes off the height first: 52 pixels with lines of 15 leave 45, so three lines
    // fit.
    const double lines = std::floor((availableHeight - kLinesSlack) / lineHeight);
    if (!(lines > 0)) return 0;
    // The limit is applied before the conversion, so a tiny line height cannot produce a number
    // too large for an int.
    return static_cast<int>(std::min(lines, static_cast<double>(kMostLines)));
}

}  // namespace tovrel
