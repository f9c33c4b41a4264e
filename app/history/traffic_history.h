#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/ordered_set.h>

#include "app/history/daily_cache.h"
#include "app/history/destination_view.h"
#include "app/history/history_app.h"
#include "app/history/history_bucket.h"
#include "app/history/history_buckets.h"
#include "app/history/history_change_log.h"
#include "app/history/history_changes.h"
#include "app/history/history_day.h"
#include "app/history/history_key.h"
#include "app/history/history_range.h"
#include "app/history/history_row.h"
#include "app/history/history_snapshot.h"
#include "app/history/period.h"
#include "app/history/settled_apps.h"
#include "app/history/sums_cache.h"
#include "app/history/text_hash.h"
#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/model/traffic_app.h"

namespace tovrel {

// What every app sent and received, to which destination, over time: one-minute buckets for the
// last 24 hours and one-hour buckets behind them for `retentionDays`. Remembers what changed
// since the last `takeChanges` so that the store writes only that. All times are wall-clock
// milliseconds passed in by the caller. Used from one thread only: even the const queries
// update the sums they keep.
//
// Apps, destinations and (app, destination) keys are interned so that queries add up plain
// numbers; what the buckets that only change at minute boundaries add up to is kept between
// queries (SumsCache, SettledApps, DailyCache), so that a query each second costs what the
// current minute and the live list hold, not what the period holds.
class TrafficHistory {
  public:
    static constexpr int64_t kMinuteMs = 60'000;
    static constexpr int64_t kHourMs = 3'600'000;
    static constexpr int64_t kDayMs = 86'400'000;

    enum class Slot { minute, hour };

    // Adds one second of traffic: one fifth of each live record's five-second destinations.
    void record(const std::vector<AppTraffic>& live, int64_t nowMs);
    void setRetention(int days, int64_t nowMs);
    int retentionDays() const { return m_retentionDays; }

    // The traffic of the period (or range) as app records, apps in order of first appearance;
    // bars, rate and latest times come from the app's live record when there is one.
    TrafficList query(Period period, int64_t nowMs, const std::vector<AppTraffic>& live) const;
    TrafficList queryRange(const HistoryRange& range, const std::vector<AppTraffic>& live) const;

    // One bar per local calendar day, oldest first, today last. `apps` and `operatorName`
    // narrow what counts when given; LOCAL destinations never count.
    std::vector<HistoryDay> daily(const std::optional<std::set<std::string>>& apps, int days,
                                  int64_t nowMs, const std::optional<std::string>& operatorName,
                                  MapView view) const;

    // The export lines of the period: newest bucket first, then larger totals, then app name.
    std::vector<HistoryRow> rows(Period period, int64_t nowMs) const;

    HistoryChanges takeChanges();
    // Marks again what a change set covered when the store could not save it, so that the
    // next change set writes it: a failed save must not leave those minutes off the disk.
    void keepUnsaved(const HistoryChanges& unsaved);

    // Restoring. Stored rows go into a history of their own (`addStored`, `addStoredApp`, in
    // any order; the views need only last for the call) and `restore` takes that history over,
    // so that a read that fails half-way leaves this one as it was. Nothing is marked touched
    // by the restore itself; what the roll-up at `nowMs` moves or drops is marked as usual.
    void addStored(Slot slot, int64_t start, std::string_view appId,
                   const DestinationView& destination, const ByteCounts& bytes);
    void addStoredApp(const HistoryApp& stored);
    void restore(TrafficHistory&& loaded, int64_t nowMs);
    // The same for the rows of a snapshot.
    void restore(const HistorySnapshot& snapshot, int64_t nowMs);

    // Forgets everything; the next change set tells the store to delete everything.
    void clear();
    // Start of the first hour bucket, else of the first minute bucket.
    std::optional<int64_t> oldestMs() const;

  private:
    struct AppState {
        std::optional<TrafficApp> app;
        std::optional<int64_t> lastEventMs;
        DestinationSent latestSends;
        DestinationSent latestReceives;
    };

    uint32_t appNumber(std::string_view id);
    uint32_t keyNumber(uint32_t app, const DestinationView& destination);
    const std::string& appIdOf(const HistoryKey& key) const { return *m_appIds.nth(key.app); }
    const TrafficDestination& destinationOf(const HistoryKey& key) const {
        return m_destinations.values_container()[key.destination];
    }
    const HistoryKey& keyOf(uint32_t number) const { return m_keys.values_container()[number]; }
    std::deque<HistoryBucket>& bucketsOf(Slot slot) {
        return slot == Slot::minute ? m_minutes : m_hours;
    }
    bool isEmpty() const { return m_minutes.empty() && m_hours.empty() && m_appIds.empty(); }
    void changed() {
        ++m_version;
        ++m_hourVersion;
    }
    // The bucket with `start`, inserted in order when missing; times that go backwards never
    // create a second bucket for the same slot.
    static HistoryBucket& bucketAt(std::deque<HistoryBucket>& buckets, int64_t start);
    void rollUp(int64_t nowMs);
    void compactKeys();
    void mergeFrom(const TrafficHistory& loaded);

    HistoryBuckets buckets() const {
        return {m_hours, m_minutes, m_keys.size(), m_version, m_hourVersion};
    }
    BucketRuns runsFor(Period period, int64_t nowMs) const;
    BucketRuns runsInRange(const HistoryRange& range) const;
    TrafficList aggregate(const BucketRuns& runs, const std::vector<AppTraffic>& live) const;
    KeyClass classOf(uint32_t key, const DailyQuery& query) const;
    // One record per entry of each bucket of `buckets` whose start is in `starts`, in bucket
    // order; the starts of those buckets go to `found`.
    void appendRecords(const std::deque<HistoryBucket>& buckets,
                       const tsl::ordered_set<int64_t>& starts, std::vector<int64_t>& found,
                       std::vector<HistoryRecord>& records) const;

    int m_retentionDays = 30;
    std::deque<HistoryBucket> m_minutes;
    std::deque<HistoryBucket> m_hours;

    // Interned app ids (number = position) with what is known of each.
    tsl::ordered_set<std::string, TextHash, TextEqual, std::allocator<std::string>,
                     std::vector<std::string>>
        m_appIds;
    std::vector<AppState> m_apps;
    // Interned destinations and keys (number = position). A few thousand destinations stay
    // in cache while hundreds of thousands of entries are summed and listed.
    tsl::ordered_set<TrafficDestination, DestinationHash, DestinationEqual,
                     std::allocator<TrafficDestination>, std::vector<TrafficDestination>>
        m_destinations;
    tsl::ordered_set<HistoryKey, HistoryKeyHash, std::equal_to<HistoryKey>,
                     std::allocator<HistoryKey>, std::vector<HistoryKey>>
        m_keys;
    std::size_t m_keysAfterCompaction = 0;
    uint32_t m_lastStoredApp = 0;  // the app of the last stored row, if still below the count

    HistoryChangeLog m_changes;

    // See HistoryBuckets: versions of what the caches read.
    uint64_t m_version = 1;
    uint64_t m_hourVersion = 1;
    // Changes whenever key numbers may come to mean other keys (renumbering, clearing).
    uint64_t m_keyGeneration = 1;
    mutable SumsCache m_sums;
    mutable SettledApps m_settled;
    mutable DailyCache m_daily;
};

}  // namespace tovrel
