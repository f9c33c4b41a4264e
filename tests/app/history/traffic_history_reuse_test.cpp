#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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

// Every field a query fills, live parts included.
void expectSameAnswer(const TrafficList& actual, const TrafficList& expected) {
    ASSERT_EQ(actual->size(), expected->size());
    for (std::size_t i = 0; i < actual->size(); ++i) {
        const AppTraffic& a = (*actual)[i];
        const AppTraffic& e = (*expected)[i];
        SCOPED_TRACE(e.app.id);
        EXPECT_EQ(a.app.id, e.app.id);
        EXPECT_EQ(a.app.name, e.app.name);
        EXPECT_EQ(a.app.pids, e.app.pids);
        EXPECT_EQ((ByteCounts{a.sent, a.received}), (ByteCounts{e.sent, e.received}));
        EXPECT_EQ(a.destinations, e.destinations);
        EXPECT_TRUE(std::equal(a.destinations.begin(), a.destinations.end(), e.destinations.begin(),
                               e.destinations.end()))
            << "destinations in another order";
        EXPECT_EQ(a.sentBars, e.sentBars);
        EXPECT_EQ(a.receivedBars, e.receivedBars);
        EXPECT_EQ(a.lastEventMs, e.lastEventMs);
        EXPECT_EQ(a.latestSendTo, e.latestSendTo);
        EXPECT_EQ(a.latestReceiveFrom, e.latestReceiveFrom);
        EXPECT_EQ(a.latestSendMs, e.latestSendMs);
        EXPECT_EQ(a.latestReceiveMs, e.latestReceiveMs);
        EXPECT_EQ(a.rate, e.rate);
    }
}

// A second of a busy desktop: a few of eight apps, each to a few of 400 destinations (LOCAL
// among them), with bars, rate and latest maps as the live feed gives them.
std::vector<AppTraffic> liveSecond(std::mt19937& random, int64_t now) {
    std::vector<AppTraffic> live;
    const int apps = 1 + static_cast<int>(random() % 4);
    for (int n = 0; n < apps; ++n) {
        std::vector<std::pair<TrafficDestination, ByteCounts>> entries;
        const int count = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i) {
            const int where = static_cast<int>(random() % 400);
            const TrafficDestination to =
                where == 0 ? testing::local()
                           : destination(where % 2 ? "DE" : "US", where % 3 ? "DE" : "US",
                                         "Operator " + std::to_string(where));
            entries.push_back(
                {to, {static_cast<int64_t>(random() % 40), static_cast<int64_t>(random() % 40)}});
        }
        AppTraffic record = testing::record("App " + std::to_string(random() % 8), entries);
        if (std::any_of(live.begin(), live.end(),
                        [&](const AppTraffic& other) { return other.app.id == record.app.id; })) {
            continue;  // one record per app, as the feed gives them
        }
        record.app.pids = {static_cast<int64_t>(100 + random() % 3)};
        record.sentBars.assign(kBarSlots, static_cast<int64_t>(random() % 9));
        record.receivedBars.assign(kBarSlots, static_cast<int64_t>(random() % 9));
        record.rate = static_cast<double>(random() % 1000) / 5.0;
        record.latestSendMs = now - 400;
        if (random() % 3 == 0) record.latestSendTo[entries[0].first] = entries[0].second.sent;
        if (random() % 3 == 0) {
            record.latestReceiveFrom[entries.back().first] = entries.back().second.received;
        }
        live.push_back(std::move(record));
    }
    return live;
}

// What the history learnt from the live lists beside the buckets: the last identity and the
// last non-empty latest maps of each app.
struct Identities {
    std::map<std::string, TrafficApp> apps;
    std::map<std::string, DestinationSent> sends;
    std::map<std::string, DestinationSent> receives;

    void learn(const std::vector<AppTraffic>& live) {
        for (const AppTraffic& item : live) {
            apps[item.app.id] = item.app;
            if (!item.latestSendTo.empty()) sends[item.app.id] = item.latestSendTo;
            if (!item.latestReceiveFrom.empty()) receives[item.app.id] = item.latestReceiveFrom;
        }
    }
};

// A period's answer added up afresh, bucket by bucket in order, from the buckets a history
// holds (every bucket of a history that never saved is in its first change set).
TrafficList addedUp(const HistoryChanges& held, const Identities& known, Period period, int64_t now,
                    const std::vector<AppTraffic>& live) {
    const std::optional<int64_t> length = duration(period);
    const int64_t from = length ? now - *length : 0;
    std::vector<std::string> order;
    std::map<std::string, DestinationBytes> byApp;
    const auto add = [&](const std::vector<HistoryRecord>& records, int64_t span) {
        for (const HistoryRecord& stored : records) {
            if (stored.start + span <= from) continue;
            if (!byApp.contains(stored.appId)) order.push_back(stored.appId);
            byApp[stored.appId][stored.destination] += ByteCounts{stored.sent, stored.received};
        }
    };
    add(held.hourRecords, TrafficHistory::kHourMs);
    add(held.minuteRecords, TrafficHistory::kMinuteMs);

    std::map<std::string, int64_t> lastEvents;
    for (const HistoryApp& app : held.apps) lastEvents[app.app.id] = app.lastEventMs;
    auto result = std::make_shared<std::vector<AppTraffic>>();
    for (const std::string& id : order) {
        if (!known.apps.contains(id)) continue;
        AppTraffic out;
        out.app = known.apps.at(id);
        out.destinations = byApp[id];
        for (const auto& [where, bytes] : out.destinations) {
            out.sent += bytes.sent;
            out.received += bytes.received;
        }
        if (out.sent == 0 && out.received == 0) continue;
        out.lastEventMs = lastEvents.contains(id) ? lastEvents[id] : 0;
        const auto liveRecord = std::find_if(
            live.begin(), live.end(), [&](const AppTraffic& item) { return item.app.id == id; });
        const bool isLive = liveRecord != live.end();
        out.sentBars = isLive ? liveRecord->sentBars : std::vector<int64_t>(kBarSlots, 0);
        out.receivedBars = isLive ? liveRecord->receivedBars : std::vector<int64_t>(kBarSlots, 0);
        out.rate = isLive ? liveRecord->rate : 0.0;
        out.latestSendMs = isLive ? liveRecord->latestSendMs : 0;
        out.latestReceiveMs = isLive ? liveRecord->latestReceiveMs : 0;
        out.latestSendTo =
            isLive && !liveRecord->latestSendTo.empty()
                ? liveRecord->latestSendTo
                : (known.sends.contains(id) ? known.sends.at(id) : DestinationSent{});
        out.latestReceiveFrom =
            isLive && !liveRecord->latestReceiveFrom.empty()
                ? liveRecord->latestReceiveFrom
                : (known.receives.contains(id) ? known.receives.at(id) : DestinationSent{});
        result->push_back(std::move(out));
    }
    return result;
}

// The window asks for its period with the live list every second and the tray for the last 24
// hours; between them the current minute turns, buckets roll up into hours, old hours are cut
// and key numbers are compacted. What a history answers each second must be what adding up its
// buckets afresh gives.
TEST(TrafficHistoryReuse, SecondBySecondAnswersMatchAFullSum) {
    std::mt19937 random(1717);
    TrafficHistory warm;
    Identities known;
    int64_t now = kFriday;
    Period shown = Period::all;
    constexpr Period kShown[] = {Period::all, Period::hour, Period::minutes2, Period::days3};
    for (int n = 0; n < 1500; ++n) {
        Step step;
        if (n % 400 == 399) {
            Step retention;
            retention.kind = Step::retention;
            retention.now = now;
            retention.days = warm.retentionDays() == 7 ? 30 : 7;
            replay(warm, retention);
        }
        const int jump = static_cast<int>(random() % 1000);
        if (jump < 3) {
            now += 2 * TrafficHistory::kDayMs;  // asleep for two days: roll-ups and cuts
        } else if (jump < 20) {
            now += static_cast<int64_t>(1 + random() % 90) * 60'000;
        } else {
            now += 1000;
        }
        step.now = now;
        step.live = liveSecond(random, now);
        replay(warm, step);
        known.learn(step.live);
        if (random() % 200 == 0) shown = kShown[random() % std::size(kShown)];

        SCOPED_TRACE("second " + std::to_string(n));
        const TrafficList windowList = warm.query(shown, now, step.live);
        const TrafficList trayList = warm.query(Period::hours24, now, step.live);
        if (n % 50 != 49) continue;

        // Every bucket is in the change set of a history that never saved; marking it all
        // again leaves the history as it was.
        const HistoryChanges held = warm.takeChanges();
        warm.keepUnsaved(held);
        expectSameAnswer(windowList, addedUp(held, known, shown, now, step.live));
        expectSameAnswer(trayList, addedUp(held, known, Period::hours24, now, step.live));
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace tovrel
