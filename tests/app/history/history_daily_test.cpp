/*
 * Checks the per-day totals of a traffic history. One test fixes where days begin when the clock
 * changes, using an empty history; the other restores a small snapshot and checks which records
 * count for which day, and how the app filter, the operator filter and the map view change the
 * sums. Both set the time zone before asking for days, because day boundaries follow local
 * midnight.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/history/traffic_history.h"
#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

using namespace std::chrono;
using testing::destination;
using testing::TimeZone;

// Central European time with its daylight-saving rule, as a POSIX TZ string.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Milliseconds since the epoch for a UTC date and time, so expected values do not depend on the
// zone a test has set.
int64_t utcMs(year_month_day date, hours hour = hours(0), minutes minute = minutes(0)) {
    return duration_cast<milliseconds>((sys_days(date) + hour + minute).time_since_epoch()).count();
}

std::vector<int64_t> dayStarts(const std::vector<HistoryDay>& days) {
    std::vector<int64_t> starts;
    for (const HistoryDay& day : days) starts.push_back(day.dayStart);
    return starts;
}

TEST(TrafficHistoryDaily, DaysFollowTheLocalCalendarAcrossMonthsAndDaylightSaving) {
    const TimeZone zone(kCentralEurope);
    const TrafficHistory history;
    // Noon on 1 April 2025, summer time; summer time began on 30 March.
    const int64_t now = utcMs(2025y / April / 1, hours(10));
    const std::vector<HistoryDay> days =
        history.daily(std::nullopt, 7, now, std::nullopt, MapView::jurisdiction);
    // Local midnight written in UTC: 23:00 the evening before in winter, 22:00 in summer. Stepping
    // back from 1 April in fixed 24-hour steps would put the start of 30 March at 22:00 instead of
    // 23:00, and the days before it would be off by the same hour.
    const std::vector<int64_t> expected = {
        utcMs(2025y / March / 25, hours(23)), utcMs(2025y / March / 26, hours(23)),
        utcMs(2025y / March / 27, hours(23)), utcMs(2025y / March / 28, hours(23)),
        utcMs(2025y / March / 29, hours(23)),  // 30 March starts in winter time
        utcMs(2025y / March / 30, hours(22)),  // a 23-hour day earlier
        utcMs(2025y / March / 31, hours(22)),
    };
    EXPECT_EQ(dayStarts(days), expected);
    // Days without traffic stay in the list, so a caller gets as many entries as it asked for.
    for (const HistoryDay& day : days) EXPECT_TRUE(day.isEmpty());

    EXPECT_TRUE(history.daily(std::nullopt, 0, now, std::nullopt, MapView::location).empty());
}

TEST(TrafficHistoryDaily, BucketsCountWholeForTheDayOfTheirStart) {
    const TimeZone zone("UTC0");
    const int64_t now = utcMs(2025y / March / 14, hours(9), minutes(26));
    const int64_t day0 = utcMs(2025y / March / 12);
    const int64_t day1 = utcMs(2025y / March / 13);
    const int64_t day2 = utcMs(2025y / March / 14);

    const TrafficDestination hetzner = destination("DE", "DE", "Hetzner");
    const TrafficDestination germanServerUsOperator = destination("DE", "US", "Google");
    const TrafficDestination usServerGermanOperator = destination("US", "DE", "Hetzner");
    const TrafficDestination local = destination("LOCAL", std::nullopt, "Local network");

    HistorySnapshot snapshot;
    // The local record's 500 shows up in no expected total, and neither does the 1000 from the
    // hour before day0. The 23:00 buckets belong to day1, although they end at midnight, where
    // day2 begins.
    snapshot.hourRecords = {
        {day0 - TrafficHistory::kHourMs, "Mail", hetzner, 1000, 1000},  // before the first day
        {day0, "Mail", hetzner, 1, 2},
        {day0, "Mail", local, 500, 500},
        {day1 + 23 * TrafficHistory::kHourMs, "Mail", germanServerUsOperator, 10, 20},
        {day1 + 23 * TrafficHistory::kHourMs, "Safari", hetzner, 300, 300},
    };
    snapshot.minuteRecords = {
        {now - now % TrafficHistory::kMinuteMs, "Mail", usServerGermanOperator, 100, 200},
    };
    snapshot.apps = {{TrafficApp{"Mail", "Mail", {}}, 0}, {TrafficApp{"Safari", "Safari", {}}, 0}};
    TrafficHistory history;
    history.restore(snapshot, now);

    struct Case {
        const char* name;
        std::optional<std::set<std::string>> apps;
        std::optional<std::string> operatorName;
        MapView view;
        std::vector<HistoryDay> expected;
    };
    // The first pair of numbers is the total sent and received, the second the part that the view
    // counts as home. On day1 the totals are 10 + 300 and 20 + 300. By jurisdiction the German
    // server with the US operator drops out, leaving 300 and 300; by location it stays. On day2
    // the US server of a German operator does the reverse.
    const std::vector<Case> cases = {
        {"everything by jurisdiction",
         std::nullopt,
         std::nullopt,
         MapView::jurisdiction,
         {{day0, 1, 2, 1, 2}, {day1, 310, 320, 300, 300}, {day2, 100, 200, 100, 200}}},
        {"everything by location",
         std::nullopt,
         std::nullopt,
         MapView::location,
         {{day0, 1, 2, 1, 2}, {day1, 310, 320, 310, 320}, {day2, 100, 200, 0, 0}}},
        {"one app",
         std::set<std::string>{"Mail"},
         std::nullopt,
         MapView::jurisdiction,
         {{day0, 1, 2, 1, 2}, {day1, 10, 20, 0, 0}, {day2, 100, 200, 100, 200}}},
        {"one operator",
         std::nullopt,
         std::string("Hetzner"),
         MapView::jurisdiction,
         {{day0, 1, 2, 1, 2}, {day1, 300, 300, 300, 300}, {day2, 100, 200, 100, 200}}},
        {"an app that is not there",
         std::set<std::string>{"Music"},
         std::nullopt,
         MapView::jurisdiction,
         {{day0, 0, 0, 0, 0}, {day1, 0, 0, 0, 0}, {day2, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(history.daily(c.apps, 3, now, c.operatorName, c.view), c.expected);
    }
}

}  // namespace
}  // namespace tovrel
