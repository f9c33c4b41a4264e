/*
 * Checks how the history strip maps times, pointer positions and drags to days, and how it puts
 * the choice into words. dayAt() turns a pointer position into a day index, rangeOfDays() turns
 * two indices into a time range, and shadedSpan() turns a range back into indices. Ranges leave
 * out their end moment, while day spans include their last day. Tests that depend on local dates
 * create a TimeZone first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/history/local_time.h"
#include "app/ui/state/history_strip_days.h"
#include "app/ui/state/history_strip_text.h"
#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

using namespace std::chrono;
using testing::TimeZone;

// A POSIX zone rule, where -1 means one hour ahead of UTC. Summer time starts on the last Sunday
// of March and ends on the last Sunday of October at 03:00 local time.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr int64_t kHourMs = 3'600'000;

// Takes a UTC date and hour, so local midnights have to be converted by hand: in this zone
// midnight is 23:00 UTC of the day before in winter and 22:00 in summer.
int64_t utcMs(year_month_day date, hours hour = hours(0)) {
    return duration_cast<milliseconds>((sys_days(date) + hour).time_since_epoch()).count();
}

std::vector<HistoryDay> daysEndingAt(int64_t nowMs, int count) {
    std::vector<HistoryDay> days;
    for (int64_t start : localDayStarts(nowMs, count)) days.push_back({.dayStart = start});
    return days;
}

TEST(HistoryStripDays, PeriodSpanFindsTheFirstDayThePeriodReachesInto) {
    const TimeZone zone(kCentralEurope);
    // 10:00 local on 1 April 2025; the days run from 26 March, across the change to summer
    // time on 30 March (a 23-hour day).
    const int64_t now = utcMs(2025y / April / 1, hours(8));
    const std::vector<HistoryDay> days = daysEndingAt(now, 7);
    const int64_t march30 = days[4].dayStart;
    const int64_t march31 = days[5].dayStart;
    // Confirms that the zone rule is in force; without the short day the cases below would prove
    // nothing about it.
    ASSERT_EQ(march31 - march30, 23 * kHourMs);

    struct Case {
        const char* name;
        std::optional<int64_t> start;
        std::optional<DaySpan> span;
    };
    // No span comes back both when the period covers every bar and when it starts after the last
    // day. The fourth case tells real days from fixed ones: 23 hours after the start of 30 March,
    // day 5 has already begun, while counting 24 hours to a day would still give day 4.
    const std::vector<Case> cases = {
        {"24 hours at 10:00 reach into yesterday", now - 24 * kHourMs, DaySpan{5, 6}},
        {"an hour stays within today", now - kHourMs, DaySpan{6, 6}},
        {"the last moment of the short day belongs to it", march31 - 1, DaySpan{4, 6}},
        {"a day ends at the next day's start, not 24 hours on", march30 + 23 * kHourMs,
         DaySpan{5, 6}},
        {"a start before every bar covers them all", days[0].dayStart - 1, std::nullopt},
        {"a start inside the first day covers them all", days[0].dayStart + kHourMs, std::nullopt},
        {"a start after the last day", now + 48 * kHourMs, std::nullopt},
        {"all history has no start", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(periodSpan(days, c.start), c.span);
    }
    EXPECT_EQ(periodSpan({}, now), std::nullopt);
}

TEST(HistoryStripDays, DayUnderThePointerIsClampedToTheDays) {
    struct Case {
        double x;
        double width;
        std::size_t count;
        int day;
    };
    // With 700 for 7 days a slot is 100 wide, so 99.9 is day 0 and 100 is day 1. Positions outside
    // go to the nearest day, and x = 700 gives 6, not 7. No days, no width and NaN all give 0, so
    // with an empty list the result is not a valid index.
    const std::vector<Case> cases = {
        {0, 700, 7, 0},   {99.9, 700, 7, 0}, {100, 700, 7, 1},          {699, 700, 7, 6},
        {700, 700, 7, 6}, {-40, 700, 7, 0},  {5000, 700, 7, 6},         {350, 700, 0, 0},
        {350, 0, 7, 0},   {15, 30, 30, 15},  {std::nan(""), 700, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " of " + std::to_string(c.width));
        EXPECT_EQ(dayAt(c.x, c.width, c.count), c.day);
    }
}

TEST(HistoryStripDays, DraggingFromTodayBackThreeDaysPicksFourWholeLocalDays) {
    const TimeZone zone(kCentralEurope);
    // 4 March 2025, 15:00 local.
    const int64_t now = utcMs(2025y / March / 4, hours(14));
    const std::vector<HistoryDay> days = daysEndingAt(now, 7);
    // The drag runs backwards, from day 6 to day 3, and the ends are put in order. The seven days
    // start on 26 February, so day 3 is 1 March. The range runs on to the midnight after day 6,
    // nine hours past the present moment.
    const HistoryRange range = rangeOfDays(days, 6, 3);
    EXPECT_EQ(range.start, utcMs(2025y / February / 28, hours(23)));  // midnight of 1 March
    EXPECT_EQ(range.end, utcMs(2025y / March / 4, hours(23)));        // the coming midnight

    EXPECT_EQ(shadedSpan(std::nullopt, std::nullopt, range, days), (DaySpan{3, 6}));
    EXPECT_EQ(selectionPhrase(true, DaySpan{3, 6}, days), "Showing 4 days");
    // A picked range replaces the period in the sentence, so Period::all leaves no trace. The end
    // is midnight of 5 March, yet the last day named is Mar 4, because the end moment is left out.
    EXPECT_EQ(trafficTotalsText(std::nullopt, {}, Period::all, "", range),
              "Updates with all filters. Currently showing Mar 1 – Mar 4, dragged on the bars.");

    const HistoryRange single = rangeOfDays(days, 6, 6);
    EXPECT_EQ(selectionPhrase(true, shadedSpan(std::nullopt, std::nullopt, single, days), days),
              "Showing Mar 4");
    EXPECT_EQ(trafficTotalsText(std::nullopt, {}, Period::all, "", single),
              "Updates with all filters. Currently showing Mar 4, dragged on the bars.");
}

TEST(HistoryStripDays, PickedDaysEndAtTheLocalMidnightAfterADaylightSavingChange) {
    const TimeZone zone(kCentralEurope);
    const int64_t now = utcMs(2025y / April / 1, hours(8));
    const std::vector<HistoryDay> days = daysEndingAt(now, 7);
    // 30 March has 23 hours, 26 October 25.
    EXPECT_EQ(rangeOfDays(days, 4, 4).end - days[4].dayStart, 23 * kHourMs);
    const int64_t october26 = utcMs(2025y / October / 25, hours(22));
    EXPECT_EQ(nextLocalMidnight(october26) - october26, 25 * kHourMs);
    // The argument is itself a local midnight, that of 31 December. The answer must be the
    // following one, which is already in the new year.
    EXPECT_EQ(nextLocalMidnight(utcMs(2025y / December / 30, hours(23))),
              utcMs(2025y / December / 31, hours(23)));
}

TEST(HistoryStripDays, ShadedSpanFollowsADragFirstThenThePickedRange) {
    const TimeZone zone("UTC0");
    const int64_t now = utcMs(2025y / March / 14, hours(9));
    const std::vector<HistoryDay> days = daysEndingAt(now, 7);
    const HistoryRange range{days[1].dayStart, days[3].dayStart};

    // A drag under way wins over the picked range, and its two ends may come in either order.
    EXPECT_EQ(shadedSpan(5, 2, range, days), (DaySpan{2, 5}));
    EXPECT_EQ(shadedSpan(4, 4, std::nullopt, days), (DaySpan{4, 4}));
    // The range ends at the very start of day 3, so day 3 stays unshaded.
    EXPECT_EQ(shadedSpan(std::nullopt, std::nullopt, range, days), (DaySpan{1, 2}));
    EXPECT_EQ(shadedSpan(std::nullopt, std::nullopt, range, {}), std::nullopt);
    // A range from before the days kept (retention shortened since) shades nothing.
    const HistoryRange old{days[0].dayStart - 10 * 86'400'000, days[0].dayStart - 1};
    EXPECT_EQ(shadedSpan(std::nullopt, std::nullopt, old, days), std::nullopt);
    // A selection without a span has no days to count or name, so the wording stays general. With
    // false as the first argument the span is ignored.
    EXPECT_EQ(selectionPhrase(true, std::nullopt, days), "Showing a selection");
    EXPECT_EQ(selectionPhrase(false, DaySpan{1, 2}, days), "Showing right now");
}

TEST(HistoryStripText, MonthDayIsTheLocalDate) {
    const TimeZone zone(kCentralEurope);
    EXPECT_EQ(monthDay(utcMs(2025y / March / 4, hours(12))), "Mar 4");
    // 23:30 UTC on 31 December is already New Year in Berlin.
    EXPECT_EQ(monthDay(utcMs(2025y / December / 31, hours(23)) + 30 * 60'000), "Jan 1");
    EXPECT_EQ(monthDay(utcMs(2025y / September / 30, hours(12))), "Sep 30");
}

TEST(HistoryStripText, TotalsSentenceNamesWhatTheTotalsCover) {
    struct Case {
        const char* name;
        std::optional<std::string> selection;
        TrafficFilter filter;
        Period period;
        std::string search;
        std::string text;
    };
    // Each restriction adds a sentence of its own, in a fixed order: selection, search, scope,
    // size floor. One that is not set adds nothing. The period is written in lower case because it
    // stands inside a sentence, and the search text is trimmed before it is quoted.
    const std::vector<Case> cases = {
        {"all history",
         std::nullopt,
         {},
         Period::all,
         "",
         "Updates with all filters. Currently showing all history selected above."},
        {"a period in lower case",
         std::nullopt,
         {},
         Period::hours24,
         "",
         "Updates with all filters. Currently showing last 24 hours selected above."},
        {"an empty search after trimming adds nothing",
         std::nullopt,
         {},
         Period::hour,
         "  \t ",
         "Updates with all filters. Currently showing last hour selected above."},
        {"selection, search and filter, in that order",
         "Mail · Google",
         {DestinationScope::outsideEea, SizeFloor::mb1},
         Period::week,
         "  mail ",
         "Updates with all filters. Currently showing last week selected above. Only Mail · "
         "Google. Searching “mail”. Outside the EEA. At least 1 MB."},
        {"a size floor alone",
         std::nullopt,
         {DestinationScope::any, SizeFloor::kb100},
         Period::minutes2,
         "",
         "Updates with all filters. Currently showing last 2 minutes selected above. At least "
         "100 kB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trafficTotalsText(c.selection, c.filter, c.period, c.search, std::nullopt),
                  c.text);
    }
    EXPECT_EQ(trafficTotalsTitle(std::nullopt), "Traffic Totals");
    EXPECT_EQ(trafficTotalsTitle("Safari"), "Traffic Totals · Safari");
}

TEST(HistoryStripText, LinesThatFitAreAtMostFour) {
    struct Case {
        double available;
        double line;
        int lines;
    };
    // Three lines of 14.3 need 7 + 42.9 = 49.9, and 0.1 less leaves room for two. The first case
    // sits exactly on that limit, so floating-point rounding must not cost a line. A height of 200
    // would hold more than four and is capped. Negative room and a line height of 0 both give 0.
    const std::vector<Case> cases = {
        {7 + 3 * 14.3, 14.3, 3}, {7 + 3 * 14.3 - 0.1, 14.3, 2},
        {200, 14.3, 4},          {6, 14.3, 0},
        {-20, 14.3, 0},          {80, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.available) + " / " + std::to_string(c.line));
        EXPECT_EQ(linesThatFit(c.available, c.line), c.lines);
    }
}

}  // namespace
}  // namespace tovrel
