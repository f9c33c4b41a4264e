#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/history/traffic_history.h"
#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

using testing::destination;
using testing::kFriday;
using testing::record;

// One change to a history, replayable on another.
struct Step {
    enum Kind { record, retention, clear } kind = record;
    int64_t now = 0;
    std::vector<AppTraffic> live;
    int days = 30;
};

void replay(TrafficHistory& history, const Step& step) {
    switch (step.kind) {
        case Step::record:
            history.record(step.live, step.now);
            break;
        case Step::retention:
            history.setRetention(step.days, step.now);
            break;
        case Step::clear:
            history.clear();
            break;
    }
}

Step nextStep(std::mt19937& random, int64_t& now) {
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    Step step;
    if (chance(3)) {
        step.kind = Step::retention;
        step.days = chance(50) ? 7 : 30;
    } else if (chance(1)) {
        step.kind = Step::clear;
    }
    if (chance(5)) {
        now -= 3 * 60'000;  // the wall clock was set back
    } else if (chance(6)) {
        now += static_cast<int64_t>(1 + random() % 3) * TrafficHistory::kDayMs;
    } else if (chance(10)) {
        now += static_cast<int64_t>(10 + random() % 60) * 60'000;
    } else {
        now += static_cast<int64_t>(1000 + random() % 4000);
    }
    step.now = now;
    for (int app = 0; app < 3; ++app) {
        std::vector<std::pair<TrafficDestination, ByteCounts>> entries;
        for (int i = 0; i < 4; ++i) {
            const int where = static_cast<int>(random() % 3000);
            entries.push_back(
                {destination(where % 2 ? "DE" : "US", where % 3 ? "DE" : "US",
                             "Operator " + std::to_string(where)),
                 {static_cast<int64_t>(random() % 50), static_cast<int64_t>(random() % 50)}});
        }
        // Keys that recur, so sums build up across buckets.
        entries.push_back({destination("DE", "DE", "Hetzner"), {10, 10}});
        AppTraffic live = record("App " + std::to_string(random() % 5), entries);
        if (chance(30)) live.latestSendTo[entries[0].first] = 1;
        step.live.push_back(live);
    }
    return step;
}

void expectSameRecords(const TrafficList& actual, const TrafficList& expected) {
    ASSERT_EQ(actual->size(), expected->size());
    for (std::size_t i = 0; i < actual->size(); ++i) {
        const AppTraffic& a = (*actual)[i];
        const AppTraffic& e = (*expected)[i];
        EXPECT_EQ(a.app.id, e.app.id);
        EXPECT_EQ(a.sent, e.sent);
        EXPECT_EQ(a.received, e.received);
        EXPECT_EQ(a.destinations, e.destinations);
        EXPECT_EQ(a.lastEventMs, e.lastEventMs);
        EXPECT_EQ(a.latestSendTo, e.latestSendTo);
    }
}

// The sums of a query, worked out from the export lines, which walk the buckets themselves.
std::map<std::pair<std::string, std::string>, ByteCounts> sumsOfRows(
    const std::vector<HistoryRow>& rows) {
    std::map<std::pair<std::string, std::string>, ByteCounts> sums;
    for (const HistoryRow& row : rows) {
        sums[{row.appId, row.destination.key() + (row.destination.operatorCc ? "" : "*")}] +=
            ByteCounts{row.sent, row.received};
    }
    return sums;
}

std::map<std::pair<std::string, std::string>, ByteCounts> sumsOfRecords(const TrafficList& list) {
    std::map<std::pair<std::string, std::string>, ByteCounts> sums;
    for (const AppTraffic& record : *list) {
        for (const auto& [where, bytes] : record.destinations) {
            sums[{record.app.id, where.key() + (where.operatorCc ? "" : "*")}] += bytes;
        }
    }
    return sums;
}

// Queries keep the sums of buckets that no longer change; whatever happened since, a history
// that answered before must answer as one that never did.
TEST(TrafficHistoryReuse, AnswersMatchAFreshHistoryAfterEveryChange) {
    std::mt19937 random(4242);
    std::vector<Step> steps;
    TrafficHistory warm;
    int64_t now = kFriday;
    const std::set<std::string> someApps = {"App 1", "App 3"};
    for (int n = 0; n < 70; ++n) {
        steps.push_back(nextStep(random, now));
        replay(warm, steps.back());
        TrafficHistory cold;
        for (const Step& step : steps) replay(cold, step);
        SCOPED_TRACE("step " + std::to_string(n));

        for (const Period period : {Period::all, Period::hours24, Period::hour, Period::minutes2}) {
            SCOPED_TRACE(std::string(label(period)));
            const TrafficList expected = cold.query(period, now, {});
            expectSameRecords(warm.query(period, now, {}), expected);
            expectSameRecords(warm.query(period, now, {}), expected);
        }
        // Against the export lines, which add nothing up ahead of time.
        const std::vector<HistoryRow> rows = cold.rows(Period::all, now);
        EXPECT_EQ(sumsOfRecords(cold.query(Period::all, now, {})), sumsOfRows(rows));
        ByteCounts rowTotal;
        for (const HistoryRow& row : rows) rowTotal += ByteCounts{row.sent, row.received};
        ByteCounts dailyTotal;
        for (const HistoryDay& day :
             cold.daily(std::nullopt, 40, now, std::nullopt, MapView::jurisdiction)) {
            dailyTotal += ByteCounts{day.sent, day.received};
        }
        EXPECT_EQ(dailyTotal, rowTotal);
        const HistoryRange range{now - 2 * TrafficHistory::kHourMs, now - 60'000};
        expectSameRecords(warm.queryRange(range, {}), cold.queryRange(range, {}));
        EXPECT_EQ(warm.daily(std::nullopt, 7, now, std::nullopt, MapView::jurisdiction),
                  cold.daily(std::nullopt, 7, now, std::nullopt, MapView::jurisdiction));
        EXPECT_EQ(warm.daily(someApps, 3, now, std::string("Hetzner"), MapView::location),
                  cold.daily(someApps, 3, now, std::string("Hetzner"), MapView::location));
        EXPECT_EQ(warm.rows(Period::all, now), cold.rows(Period::all, now));
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace tovrel
