#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <tsl/ordered_set.h>

#include "app/history/bucket_sums.h"
#include "app/history/destination_view.h"
#include "app/history/history_bucket.h"
#include "app/history/history_changes.h"
#include "app/history/history_day.h"
#include "app/history/history_key.h"
#include "app/history/history_range.h"
#include "app/history/history_row.h"
#include "app/history/history_snapshot.h"
#include "app/history/period.h"
#include "app/history/text_hash.h"
#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/model/traffic_app.h"

namespace tovrel {

class HistoryLoad;

// What every app sent and received, to which destination, over time: one-minute buckets for the
// last 24 hours and one-hour buckets behind them for `retentionDays`. Remembers what changed
// since the last `takeChanges` so that the store writes only that. All times are wall-clock
// milliseconds passed in by the caller. Used from one thread only: even the const queries
// update the sums they keep.
//
// Apps, destinations and (app, destination) keys are interned so that queries add up plain
// numbers. Every bucket but the current minute changes only at minute boundaries (the roll-up),
// so queries and daily bars keep the sums of those buckets and add the current minute on top
// each second.
class TrafficHistory {
  public:
    static constexpr int64_t kMinuteMs = 60'000;
    static constexpr int64_t kHourMs = 3'600'000;
    static constexpr int64_t kDayMs = 86'400'000;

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
    void restore(const HistorySnapshot& snapshot, int64_t nowMs);
    // The same for rows read straight from the store (HistoryStore::loadInto).
    void restore(HistoryLoad&& load, int64_t nowMs);
    // Forgets everything; the next change set tells the store to delete everything.
    void clear();
    // Start of the first hour bucket, else of the first minute bucket.
    std::optional<int64_t> oldestMs() const;

  private:
    friend class HistoryLoad;

    struct AppState {
        std::optional<TrafficApp> app;
        std::optional<int64_t> lastEventMs;
        DestinationSent latestSends;
        DestinationSent latestReceives;
    };
    struct Span {
        const std::deque<HistoryBucket>* buckets;
        std::size_t first;  // index of the first bucket that counts
        std::size_t last;   // one past the last
        int64_t spanMs;
    };
    // Sums over a run of buckets that excludes the current minute, valid while `version` is.
    struct SumsCache {
        uint64_t version = 0;  // 0: holds nothing
        std::size_t hourFirst = 0;
        std::size_t hourLast = 0;
        std::size_t minuteFirst = 0;
        std::size_t minuteLast = 0;
        uint64_t lastUse = 0;
        BucketSums sums;
    };
    // Daily bars of every bucket but the current minute, for one set of arguments.
    struct DailyCache {
        uint64_t version = 0;      // 0: `days` holds nothing
        uint64_t hourVersion = 0;  // 0: nothing is held
        std::optional<std::set<std::string>> apps;
        std::optional<std::string> operatorName;
        MapView view = MapView::jurisdiction;
        std::vector<int64_t> starts;
        std::vector<HistoryDay> hourDays;  // the hour buckets but the last
        std::vector<HistoryDay> days;
        std::vector<uint8_t> keyClasses;
    };

    uint32_t appNumber(std::string_view id);
    uint32_t keyNumber(uint32_t app, const DestinationView& destination);
    void restoreApp(const HistoryApp& stored);
    void addStored(std::deque<HistoryBucket>& buckets, int64_t start, std::string_view appId,
                   const DestinationView& destination, const ByteCounts& bytes);
    HistorySnapshot everything() const;
    const TrafficDestination& destinationOf(const HistoryKey& key) const {
        return m_destinations.values_container()[key.destination];
    }
    // The bucket with `start`, inserted in order when missing; times that go backwards never
    // create a second bucket for the same slot.
    static HistoryBucket& bucketAt(std::deque<HistoryBucket>& buckets, int64_t start);
    void rollUp(int64_t nowMs);
    void compactKeys();

    std::vector<Span> bucketsFor(Period period, int64_t nowMs) const;
    std::vector<Span> bucketsInRange(const HistoryRange& range) const;
    BucketSums sumsOf(const std::vector<Span>& spans) const;
    TrafficList aggregate(const std::vector<Span>& spans,
                          const std::vector<AppTraffic>& live) const;
    uint8_t keyClass(uint32_t key, const std::optional<std::set<std::string>>& apps,
                     const std::optional<std::string>& operatorName, MapView view) const;
    void appendRecords(const std::deque<HistoryBucket>& buckets,
                       const tsl::ordered_set<int64_t>& touched, std::vector<int64_t>& starts,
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

    tsl::ordered_set<int64_t> m_touchedMinutes;
    tsl::ordered_set<int64_t> m_touchedHours;
    tsl::ordered_set<uint32_t> m_touchedApps;
    bool m_cleared = false;
    std::optional<int64_t> m_minuteCut;
    std::optional<int64_t> m_hourCut;

    // Changes whenever any bucket other than the current (last) minute changes.
    uint64_t m_version = 1;
    // Changes whenever any hour bucket other than the last changes: once an hour, when
    // nothing odd happens, while the minute roll-up only adds to the last.
    uint64_t m_hourVersion = 1;
    mutable SumsCache m_hourSums;
    mutable std::array<SumsCache, 2> m_sumsCaches;
    mutable uint64_t m_sumsUses = 0;
    mutable DailyCache m_dailyCache;
};

}  // namespace tovrel
