/*
 * Drives TrafficHistory by hand, with every clock value passed in, so bucket borders can be hit to
 * the millisecond. Data enters through record as live traffic or through restore as a snapshot,
 * sits in minute buckets, and moves into hour buckets once it is a day old. It leaves through
 * query, queryRange and rows for display, and through takeChanges as the changes gathered since
 * the previous call. Because takeChanges also resets those marks, many tests call it once just to
 * discard the setup's changes before the step they examine. The tests build their own histories
 * and share nothing but constants and small helpers.
 */
#include "app/history/traffic_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

using testing::destination;
using testing::kFriday;
using testing::record;

// The aliases keep the bucket arithmetic below in the same units as the class, so expected starts
// and cuts follow its own constants.
constexpr int64_t kMinute = TrafficHistory::kMinuteMs;
constexpr int64_t kHour = TrafficHistory::kHourMs;
constexpr int64_t kDay = TrafficHistory::kDayMs;
// 09:26:00 and 09:00:00 of the test Friday.
constexpr int64_t kFridayMinute = kFriday - kFriday % kMinute;
// Plain remainder is enough to round down here because kFriday is positive. For negative times it
// would round towards zero, which is why the minute-start cases below spell their results out.
constexpr int64_t kFridayHour = kFriday - kFriday % kHour;

const TrafficDestination kGoogle = destination("US", "US", "Google");
const TrafficDestination kHetzner = destination("DE", "DE", "Hetzner");

// The id doubles as the name, so rows built from such an app show the same text twice. A
// lastEventMs of 0 stands for an app with no event so far, and restore hands it back unchanged.
HistoryApp storedApp(const std::string& id, int64_t lastEventMs = 0) {
    return HistoryApp{TrafficApp{id, id, {}}, lastEventMs};
}

// Folds sent and received of all apps into one number, which lets the range cases tell which
// buckets were counted from a single sum.
int64_t totalBytes(const TrafficList& list) {
    int64_t total = 0;
    for (const AppTraffic& item : *list) total += item.sent + item.received;
    return total;
}

// Sent and received are divided by 5 and rounded separately: 12 / 5 = 2.4 gives 2, while 13 / 5 =
// 2.6 gives 3. If both round to 0, as with {2, 2}, no entry is made, but one non-zero side is
// enough, so {0, 3} is stored as {0, 1}. The huge case expects 1'000'000'000'000'000'001 exactly;
// a detour through double would lose the last digit, and doubling the value before dividing would
// overflow int64_t.
TEST(TrafficHistoryRecord, AddsOneFifthOfEachDestinationRoundedToNearest) {
    struct Case {
        ByteCounts live;
        std::optional<ByteCounts> added;  // none: skipped
    };
    const std::vector<Case> cases = {
        {{12, 13}, ByteCounts{2, 3}},
        {{7, 8}, ByteCounts{1, 2}},
        {{5, 0}, ByteCounts{1, 0}},
        {{0, 3}, ByteCounts{0, 1}},
        {{2, 2}, std::nullopt},
        {{5'000'000'000'000'000'003, 9}, ByteCounts{1'000'000'000'000'000'001, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.live.sent) + "," + std::to_string(c.live.received));
        TrafficHistory history;
        history.record({record("Mail", {{kGoogle, c.live}})}, kFriday);
        // Must be taken once and kept, since a second call would return an empty set and the
        // checks below would see nothing.
        const HistoryChanges changes = history.takeChanges();
        if (!c.added) {
            EXPECT_TRUE(changes.isEmpty());
            EXPECT_TRUE(changes.minuteRecords.empty());
            continue;
        }
        EXPECT_EQ(changes.touchedMinutes, std::vector<int64_t>{kFridayMinute});
        EXPECT_EQ(changes.minuteRecords,
                  (std::vector<HistoryRecord>{
                      {kFridayMinute, "Mail", kGoogle, c.added->sent, c.added->received}}));
        ASSERT_EQ(changes.apps.size(), 1u);
        EXPECT_EQ(changes.apps[0].lastEventMs, kFriday);
    }
}

// {2, 2} rounds to nothing, so no bucket changes and no change is reported. The new name and the
// latest map must still reach the next query, while lastEventMs stays at the record that really
// added bytes.
TEST(TrafficHistoryRecord, QuietRecordUpdatesIdentityAndLatestButNotLastEvent) {
    TrafficHistory history;
    history.record({record("Mail", {{kGoogle, {12, 13}}})}, kFriday);
    // Drains the marks of the first record, so the empty result after the quiet one can be put
    // down to the quiet one alone.
    history.takeChanges();

    AppTraffic quiet = record("Mail", {{kGoogle, {2, 2}}});
    quiet.app.name = "Mail (renamed)";
    quiet.latestSendTo[kHetzner] = 9;
    history.record({quiet}, kFriday + 1000);
    EXPECT_TRUE(history.takeChanges().isEmpty());

    const TrafficList result = history.query(Period::all, kFriday + 1000, {});
    ASSERT_EQ(result->size(), 1u);
    const AppTraffic& mail = result->front();
    EXPECT_EQ(mail.app.name, "Mail (renamed)");
    EXPECT_EQ(mail.lastEventMs, kFriday);
    EXPECT_EQ(mail.latestSendTo, (DestinationSent{{kHetzner, 9}}));
    EXPECT_EQ(mail.destinations, (DestinationBytes{{kGoogle, {2, 3}}}));
}

// The start must be rounded down for negative times too: -1 belongs to the minute that begins at
// -60'000, whereas truncating division would put it at 0. An exact multiple such as -60'000 is its
// own start and must not slip a minute further back.
TEST(TrafficHistoryRecord, MinuteStartIsTheFloorOfNow) {
    struct Case {
        int64_t now;
        int64_t minuteStart;
    };
    const std::vector<Case> cases = {
        {kFridayMinute + 59'999, kFridayMinute},
        {kFridayMinute + 60'000, kFridayMinute + 60'000},
        {-1, -60'000},
        {-60'000, -60'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        TrafficHistory history;
        history.record({record("Mail", {{kGoogle, {5, 5}}})}, c.now);
        EXPECT_EQ(history.takeChanges().touchedMinutes, std::vector<int64_t>{c.minuteStart});
    }

    // One millisecond apart but on either side of a border, so the two records must open two
    // buckets.
    TrafficHistory both;
    both.record({record("Mail", {{kGoogle, {5, 5}}})}, kFridayMinute + 59'999);
    both.record({record("Mail", {{kGoogle, {5, 5}}})}, kFridayMinute + 60'000);
    EXPECT_EQ(both.takeChanges().touchedMinutes,
              (std::vector<int64_t>{kFridayMinute, kFridayMinute + 60'000}));
}

// The clock jumps back two minutes and then forward again. The earlier minute has to be inserted
// before the existing one, and the third record has to find the first bucket again instead of
// appending a second one for the same minute. {5, 10} adds {1, 2}, so the Friday minute ends at
// {2, 4}.
TEST(TrafficHistoryRecord, TimeGoingBackwardsKeepsOneBucketPerMinuteInOrder) {
    TrafficHistory history;
    const auto mail = record("Mail", {{kGoogle, {5, 10}}});
    history.record({mail}, kFriday);
    history.record({mail}, kFriday - 2 * kMinute);
    history.record({mail}, kFriday + 1000);

    const HistoryChanges changes = history.takeChanges();
    EXPECT_EQ(changes.touchedMinutes,
              (std::vector<int64_t>{kFridayMinute - 2 * kMinute, kFridayMinute}));
    EXPECT_EQ(changes.minuteRecords,
              (std::vector<HistoryRecord>{{kFridayMinute - 2 * kMinute, "Mail", kGoogle, 1, 2},
                                          {kFridayMinute, "Mail", kGoogle, 2, 4}}));
    EXPECT_EQ(history.oldestMs(), kFridayMinute - 2 * kMinute);
}

// A minute bucket is due once its end has reached now - kDay. The buckets start at 09:26 and 09:31
// and hold 10 and 2 bytes each way after the division by 5. With the cut at 09:27 the first is
// due, and with the cut at 09:32 the second follows.
TEST(TrafficHistoryRollUp, MovesDayOldMinutesIntoTheirHour) {
    TrafficHistory history;
    history.record({record("Mail", {{kGoogle, {50, 50}}})}, kFridayMinute + 1000);
    history.record({record("Mail", {{kGoogle, {10, 10}}})}, kFridayMinute + 5 * kMinute);
    history.takeChanges();

    // 24 hours and one minute after the first bucket: only that one is due.
    const int64_t now = kFridayMinute + kDay + kMinute;
    // An empty record list still advances the history's time, so roll-up happens even when there
    // is no traffic.
    history.record({}, now);
    HistoryChanges changes = history.takeChanges();
    EXPECT_EQ(changes.minuteCut, now - kDay);
    EXPECT_EQ(changes.touchedHours, std::vector<int64_t>{kFridayHour});
    EXPECT_EQ(changes.hourRecords,
              (std::vector<HistoryRecord>{{kFridayHour, "Mail", kGoogle, 10, 10}}));
    // The minute that moved is not listed as touched: minuteCut already covers it, and hourRecords
    // carries its bytes.
    EXPECT_TRUE(changes.touchedMinutes.empty());
    // After the move the oldest time is the hour's start, 09:00, which is earlier than the traffic
    // itself.
    EXPECT_EQ(history.oldestMs(), kFridayHour);

    // The next one lands in the same hour bucket.
    const int64_t later = kFridayMinute + kDay + 6 * kMinute;
    history.record({}, later);
    changes = history.takeChanges();
    EXPECT_EQ(changes.minuteCut, later - kDay);
    // A touched hour is reported with its full sum, 10 + 2 = 12, not with the 2 that were just
    // added, so a consumer has to replace the stored hour rather than add to it.
    EXPECT_EQ(changes.hourRecords,
              (std::vector<HistoryRecord>{{kFridayHour, "Mail", kGoogle, 12, 12}}));
    const TrafficList all = history.query(Period::all, later, {});
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front().destinations, (DestinationBytes{{kGoogle, {12, 12}}}));
}

// The age of an hour bucket counts from its start. At now - 2 the cut lies 1 ms before oldHour and
// the bucket stays; at now it lies 1 ms after, and the whole bucket goes although its end is still
// within the 7 days.
TEST(TrafficHistoryRetention, DropsHourBucketsOlderThanTheRetention) {
    const int64_t oldHour = kFridayHour - 10 * kDay;
    const int64_t now = oldHour + 7 * kDay + 1;  // the old bucket becomes 7 days and 1 ms old
    TrafficHistory history;
    // Set before restore, so the snapshot is already measured against 7 days when it is loaded.
    history.setRetention(7, now - 2);
    HistorySnapshot snapshot;
    snapshot.hourRecords = {{oldHour, "Mail", kGoogle, 1, 1},
                            {oldHour + 3 * kDay, "Mail", kGoogle, 2, 2}};
    snapshot.apps = {storedApp("Mail")};
    history.restore(snapshot, now - 2);
    EXPECT_EQ(history.oldestMs(), oldHour);
    // Restored data that needs no roll-up or drop is not reported as changed, so loading a
    // snapshot does not cause it to be written back.
    EXPECT_TRUE(history.takeChanges().isEmpty());

    history.record({}, now);
    EXPECT_EQ(history.oldestMs(), oldHour + 3 * kDay);
    EXPECT_EQ(history.takeChanges().hourCut, now - 604'800'000);
}

// setRetention applies the new limit itself, without waiting for the next record. The hours 10 and
// 8 days back fall before the cut and the one 6 days back remains.
TEST(TrafficHistoryRetention, ShorterRetentionDropsOlderHoursAtOnce) {
    const int64_t now = kFriday;
    TrafficHistory history;
    HistorySnapshot snapshot;
    for (const int days : {10, 8, 6}) {
        snapshot.hourRecords.push_back({kFridayHour - days * kDay, "Mail", kGoogle, 1, 1});
    }
    snapshot.apps = {storedApp("Mail")};
    history.restore(snapshot, now);
    EXPECT_EQ(history.oldestMs(), kFridayHour - 10 * kDay);

    history.setRetention(7, now);
    EXPECT_EQ(history.retentionDays(), 7);
    EXPECT_EQ(history.oldestMs(), kFridayHour - 6 * kDay);
    EXPECT_EQ(history.takeChanges().hourCut, now - 7 * kDay);

    // Setting the same length again an hour later drops no bucket, and then no cut is reported
    // either.
    history.setRetention(7, now + kHour);
    EXPECT_TRUE(history.takeChanges().isEmpty());
}

// A bucket counts when its end lies after now minus the period. With a 2-minute period and now 179
// s after the bucket's start, the window opens at 59 s and the bucket ends at 60 s, so it counts.
// At 180 s the window opens at 60 s, exactly where the bucket ends, and it is left out.
TEST(TrafficHistoryQuery, PeriodCountsBucketsWhoseEndIsInside) {
    struct Case {
        const char* name;
        int64_t bucketStart;
        int64_t now;
        bool counted;
    };
    const std::vector<Case> cases = {
        {"started 2:59 ago", kFridayMinute, kFridayMinute + 179'000, true},
        {"started 3:00 ago", kFridayMinute, kFridayMinute + 180'000, false},
        {"started 2:00 ago", kFridayMinute, kFridayMinute + 120'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficHistory history;
        history.record({record("Mail", {{kGoogle, {5, 5}}})}, c.bucketStart);
        EXPECT_EQ(history.query(Period::minutes2, c.now, {})->size(), c.counted ? 1u : 0u);
    }
}

// Byte totals come from the buckets alone; the live list supplies bars, rate and latest fields for
// apps that have buckets. Hours are read before minutes, which puts Safari first. Ghost has bytes
// but no stored app, and Zero has an app but no bytes, so neither is listed.
TEST(TrafficHistoryQuery, SumsBucketsInFirstAppearanceOrderAndTakesLiveFields) {
    TrafficHistory history;
    HistorySnapshot snapshot;
    snapshot.hourRecords = {{kFridayHour - kDay, "Safari", kHetzner, 100, 200},
                            {kFridayHour - kDay, "Mail", kGoogle, 1, 1}};
    snapshot.minuteRecords = {{kFridayMinute, "Mail", kHetzner, 5, 5},
                              {kFridayMinute, "Safari", kHetzner, 1, 2},
                              {kFridayMinute, "Ghost", kGoogle, 7, 7},
                              {kFridayMinute, "Zero", kGoogle, 0, 0}};
    snapshot.apps = {storedApp("Safari", 123), storedApp("Mail"), storedApp("Zero", 5)};
    history.restore(snapshot, kFriday);

    // Quiet records: no traffic, but they leave latest maps in the history.
    AppTraffic safariQuiet = record("Safari", {{kHetzner, {2, 2}}});
    safariQuiet.latestReceiveFrom[kHetzner] = 77;
    AppTraffic mailQuiet = record("Mail", {{kGoogle, {2, 2}}});
    mailQuiet.latestReceiveFrom[kHetzner] = 4;
    mailQuiet.latestSendTo[kHetzner] = 8;
    history.record({safariQuiet, mailQuiet}, kFriday);

    AppTraffic mailLive = record("Mail", {{kGoogle, {10, 10}}});
    mailLive.sentBars = {1, 2, 3, 4, 5, 6};
    mailLive.receivedBars = {6, 5, 4, 3, 2, 1};
    mailLive.rate = 4.5;
    mailLive.latestSendTo[kGoogle] = 3;
    mailLive.latestSendMs = 7000;
    mailLive.latestReceiveMs = 6000;

    const TrafficList result = history.query(Period::all, kFriday, {mailLive});
    ASSERT_EQ(result->size(), 2u);

    const AppTraffic& safari = (*result)[0];
    EXPECT_EQ(safari.app.id, "Safari");
    // The hour and the minute add up per destination: 100 + 1 sent and 200 + 2 received.
    EXPECT_EQ(safari.destinations, (DestinationBytes{{kHetzner, {101, 202}}}));
    EXPECT_EQ(safari.sent, 101);
    EXPECT_EQ(safari.received, 202);
    EXPECT_EQ(safari.lastEventMs, 123);
    // An app without a live record gets six zero bars for sent and received, not empty vectors,
    // while the other bar sets stay empty.
    EXPECT_EQ(safari.sentBars, std::vector<int64_t>(6, 0));
    EXPECT_EQ(safari.receivedBars, std::vector<int64_t>(6, 0));
    EXPECT_TRUE(safari.homeBars.empty());
    EXPECT_TRUE(safari.externalBars.empty());
    EXPECT_TRUE(safari.abroadBars.empty());
    EXPECT_EQ(safari.rate, 0.0);
    EXPECT_EQ(safari.latestReceiveFrom, (DestinationSent{{kHetzner, 77}}));
    EXPECT_TRUE(safari.latestSendTo.empty());

    const AppTraffic& mail = (*result)[1];
    EXPECT_EQ(mail.app.id, "Mail");
    // The {10, 10} of the live record is not added, as that would count traffic that record has
    // yet to store.
    EXPECT_EQ(mail.destinations, (DestinationBytes{{kGoogle, {1, 1}}, {kHetzner, {5, 5}}}));
    EXPECT_EQ(mail.lastEventMs, 0);
    EXPECT_EQ(mail.sentBars, mailLive.sentBars);
    EXPECT_EQ(mail.receivedBars, mailLive.receivedBars);
    EXPECT_EQ(mail.rate, 4.5);
    // The live map replaces the remembered one as a whole, so Hetzner's 8 disappears instead of
    // being merged in.
    EXPECT_EQ(mail.latestSendTo, mailLive.latestSendTo);                  // the live map wins
    EXPECT_EQ(mail.latestReceiveFrom, (DestinationSent{{kHetzner, 4}}));  // live one is empty
    EXPECT_EQ(mail.latestSendMs, 7000);
    EXPECT_EQ(mail.latestReceiveMs, 6000);
}

// Ranges include their start and exclude their end, and a bucket that overlaps is counted whole:
// one minute inside the hour yields all 100 bytes. The sizes 100 and 1 make each possible sum name
// the buckets that were counted.
TEST(TrafficHistoryQuery, RangeCountsOverlappingBucketsWhole) {
    const int64_t hour = kFridayHour - 2 * kHour;  // holds 100 bytes
    const int64_t minute = kFridayMinute;          // holds 1 byte
    TrafficHistory history;
    HistorySnapshot snapshot;
    snapshot.hourRecords = {{hour, "Mail", kGoogle, 60, 40}};
    snapshot.minuteRecords = {{minute, "Mail", kGoogle, 1, 0}};
    snapshot.apps = {storedApp("Mail")};
    history.restore(snapshot, kFriday);

    struct Case {
        const char* name;
        HistoryRange range;
        int64_t total;
    };
    const std::vector<Case> cases = {
        {"empty", {minute, minute}, 0},
        {"reversed", {minute + 1, minute}, 0},
        {"inside the hour", {hour + 30 * kMinute, hour + 31 * kMinute}, 100},
        {"starts where the hour ends", {hour + kHour, minute}, 0},
        {"ends where the minute starts", {hour, minute}, 100},
        {"last millisecond of the minute", {minute + kMinute - 1, minute + kMinute}, 1},
        {"both", {hour, minute + 1}, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(totalBytes(history.queryRange(c.range, {})), c.total);
    }
    EXPECT_EQ(HistoryRange({1, 2}).toString(), "HistoryRange(1, 2)");
}

// The order is bucket start descending, then sent plus received descending, then name. Mail and
// Safari tie at 10 bytes in the same minute, so the name decides. Zed has no stored app, yet it
// keeps its row with the id in place of the name, unlike in query, where such an app is left out.
TEST(TrafficHistoryRows, NewestFirstThenLargerThenByName) {
    TrafficHistory history;
    EXPECT_TRUE(history.rows(Period::all, kFriday).empty());
    EXPECT_EQ(history.oldestMs(), std::nullopt);

    const int64_t hour = kFridayHour - 2 * kHour;
    HistorySnapshot snapshot;
    snapshot.hourRecords = {{hour, "Mail", kGoogle, 1, 1}};
    snapshot.minuteRecords = {{kFridayMinute - kMinute, "Mail", kGoogle, 3, 3},
                              {kFridayMinute, "safari.id", kGoogle, 5, 5},
                              {kFridayMinute, "Mail", kHetzner, 5, 5},
                              {kFridayMinute, "Zed", kHetzner, 50, 50}};
    snapshot.apps = {storedApp("Mail"), HistoryApp{TrafficApp{"safari.id", "Safari", {}}, 0}};
    history.restore(snapshot, kFriday);

    const std::vector<HistoryRow> expected = {
        {kFridayMinute, kMinute, "Zed", "Zed", kHetzner, 50, 50},
        {kFridayMinute, kMinute, "Mail", "Mail", kHetzner, 5, 5},
        {kFridayMinute, kMinute, "safari.id", "Safari", kGoogle, 5, 5},
        {kFridayMinute - kMinute, kMinute, "Mail", "Mail", kGoogle, 3, 3},
        {hour, kHour, "Mail", "Mail", kGoogle, 1, 1},
    };
    EXPECT_EQ(history.rows(Period::all, kFriday), expected);
    // The two-minute window keeps both minute buckets, four rows in all, and loses the hour
    // bucket, which ended long before.
    EXPECT_EQ(history.rows(Period::minutes2, kFriday),
              std::vector<HistoryRow>(expected.begin(), expected.begin() + 4));
}

// Safari is marked first and keeps that place when it is marked again, but its lastEventMs is the
// newer one, because the app's state is read when the changes are taken. Both calls fall into one
// minute, whose entries keep the order in which they were first added.
TEST(TrafficHistoryChanges, AppsInMarkingOrderAndMarksReset) {
    TrafficHistory history;
    history.record({record("Safari", {{kGoogle, {5, 5}}})}, kFriday);
    history.record({record("Mail", {{kGoogle, {5, 5}}}), record("Safari", {{kHetzner, {10, 0}}})},
                   kFriday + 1000);
    HistoryChanges changes = history.takeChanges();
    ASSERT_EQ(changes.apps.size(), 2u);
    EXPECT_EQ(changes.apps[0].app.id, "Safari");
    EXPECT_EQ(changes.apps[0].lastEventMs, kFriday + 1000);
    EXPECT_EQ(changes.apps[1].app.id, "Mail");
    EXPECT_EQ(changes.minuteRecords,
              (std::vector<HistoryRecord>{{kFridayMinute, "Safari", kGoogle, 1, 1},
                                          {kFridayMinute, "Mail", kGoogle, 1, 1},
                                          {kFridayMinute, "Safari", kHetzner, 2, 0}}));
    EXPECT_FALSE(changes.cleared);
    EXPECT_TRUE(history.takeChanges().isEmpty());
}

// clear also discards marks that were still pending, here the minute just recorded. What remains
// is the cleared flag, which by itself makes isEmpty false so that the deletion is not skipped.
TEST(TrafficHistoryChanges, ClearForgetsEverythingAndAsksForADelete) {
    TrafficHistory history;
    history.record({record("Mail", {{kGoogle, {5, 5}}})}, kFriday);
    history.clear();
    EXPECT_EQ(history.oldestMs(), std::nullopt);
    EXPECT_TRUE(history.query(Period::all, kFriday, {})->empty());

    const HistoryChanges changes = history.takeChanges();
    EXPECT_TRUE(changes.cleared);
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_TRUE(changes.touchedMinutes.empty());
    EXPECT_TRUE(changes.minuteRecords.empty());
    EXPECT_TRUE(changes.apps.empty());
    EXPECT_FALSE(changes.minuteCut);
    EXPECT_TRUE(history.takeChanges().isEmpty());

    // Recording goes on afresh after a clear.
    history.record({record("Mail", {{kHetzner, {5, 5}}})}, kFriday + 1000);
    const TrafficList result = history.query(Period::all, kFriday + 1000, {});
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ(result->front().destinations, (DestinationBytes{{kHetzner, {1, 1}}}));
}

// The first two entries share minute, app and destination and are summed to {2, 4}. Their minute
// ends at kFridayMinute - kDay, before the cut, so restore rolls it up at once and reports that
// hour. The recent minute and the app came from the snapshot unchanged and stay unmarked.
TEST(TrafficHistoryRestore, MarksOnlyWhatTheRollUpMoves) {
    TrafficHistory history;
    HistorySnapshot snapshot;
    snapshot.minuteRecords = {{kFridayMinute - kDay - kMinute, "Mail", kGoogle, 1, 2},
                              {kFridayMinute - kDay - kMinute, "Mail", kGoogle, 1, 2},
                              {kFridayMinute, "Mail", kHetzner, 3, 4}};
    snapshot.apps = {storedApp("Mail", 0)};
    history.restore(snapshot, kFriday);

    const HistoryChanges changes = history.takeChanges();
    EXPECT_TRUE(changes.touchedMinutes.empty());
    EXPECT_TRUE(changes.apps.empty());
    EXPECT_EQ(changes.minuteCut, kFriday - kDay);
    const int64_t hour = kFridayMinute - kDay - kMinute - (kFridayMinute - kDay - kMinute) % kHour;
    EXPECT_EQ(changes.touchedHours, std::vector<int64_t>{hour});
    EXPECT_EQ(changes.hourRecords, (std::vector<HistoryRecord>{{hour, "Mail", kGoogle, 2, 4}}));

    const TrafficList result = history.query(Period::all, kFriday, {});
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ(result->front().lastEventMs, 0);
}

// Dropping old hours renumbers the interned keys; every entry must keep its destination.
TEST(TrafficHistoryRetention, DroppingManyOldKeysKeepsTheRestIntact) {
    TrafficHistory history;
    HistorySnapshot snapshot;
    const int64_t oldHour = kFridayHour - 29 * kDay;
    // Gives the old hour 3000 distinct destinations, so nearly all known keys become unused when
    // that hour is dropped.
    for (int i = 0; i < 3000; ++i) {
        snapshot.hourRecords.push_back(
            {oldHour, "Old", destination("FR", "FR", "Operator " + std::to_string(i)), 1, 1});
    }
    snapshot.hourRecords.push_back({kFridayHour - 2 * kDay, "Mail", kHetzner, 7, 8});
    snapshot.minuteRecords.push_back({kFridayMinute, "Mail", kGoogle, 1, 2});
    snapshot.apps = {storedApp("Old"), storedApp("Mail")};
    history.restore(snapshot, kFriday);
    ASSERT_EQ(history.query(Period::all, kFriday, {})->size(), 2u);

    // A day and a half later the old hour is about 30.5 days old and goes under the default
    // retention, while the restored Friday minute is over a day old and rolls up in the same call
    // that records new traffic.
    const int64_t now = kFriday + 2 * kDay - kDay / 2;
    history.record({record("Mail", {{kGoogle, {5, 5}}, {kHetzner, {10, 10}}})}, now);
    EXPECT_EQ(history.oldestMs(), kFridayHour - 2 * kDay);

    const TrafficList result = history.query(Period::all, now, {});
    ASSERT_EQ(result->size(), 1u);
    // Hetzner gets 7 + 2 and 8 + 2, Google 1 + 1 and 2 + 1. A key mixed up in the renumbering
    // would shift these sums to the wrong destination.
    EXPECT_EQ(result->front().destinations,
              (DestinationBytes{{kHetzner, {9, 10}}, {kGoogle, {2, 3}}}));
    const std::vector<HistoryRow> rows = history.rows(Period::all, now);
    // Two rows come from the new minute, one from the Friday hour and one from the hour two days
    // before it, which is last as the oldest.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().destination, kHetzner);
}

// Pins the order of kPeriods as well as the texts and lengths, so a new period needs an entry here
// at the same position. Period::all has no length, and 30 days in milliseconds no longer fits in
// 32 bits.
TEST(Period, LabelsAndLengths) {
    struct Case {
        Period period;
        const char* label;
        std::optional<int64_t> length;
    };
    const std::vector<Case> cases = {
        {Period::all, "Show All", std::nullopt},
        {Period::days30, "Last 30 Days", 2'592'000'000},
        {Period::week, "Last Week", 604'800'000},
        {Period::days3, "Last 3 Days", 259'200'000},
        {Period::hours24, "Last 24 Hours", 86'400'000},
        {Period::hours5, "Last 5 Hours", 18'000'000},
        {Period::hour, "Last Hour", 3'600'000},
        {Period::minutes10, "Last 10 Minutes", 600'000},
        {Period::minutes2, "Last 2 Minutes", 120'000},
    };
    ASSERT_EQ(cases.size(), kPeriods.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(kPeriods[i], cases[i].period);
        EXPECT_EQ(label(cases[i].period), cases[i].label);
        EXPECT_EQ(duration(cases[i].period), cases[i].length);
    }
}

}  // namespace
}  // namespace tovrel
