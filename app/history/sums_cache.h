#pragma once

#include <cstddef>
#include <cstdint>

#include "app/history/bucket_sums.h"
#include "app/history/history_buckets.h"
#include "app/history/query_cache.h"

namespace tovrel {

// Per-key sums over the buckets a query covers. What excludes the current minute is kept and
// reused while the history's versions say it still holds: the app list asks every second, and
// only the current minute has changed since. The hours but the last are kept apart, since the
// minute roll-up adds to the last hour every minute and leaves the others alone.
class SumsCache {
  public:
    BucketSums sumsOf(const BucketRuns& runs, const HistoryBuckets& buckets);

  private:
    struct HourQuery {
        uint64_t hourVersion = 0;
        std::size_t first = 0;
        std::size_t last = 0;
        bool operator==(const HourQuery&) const = default;
    };
    struct RunsQuery {
        uint64_t version = 0;
        BucketRuns runs;  // without the current minute
        bool operator==(const RunsQuery&) const = default;
    };

    BucketSums settledSums(const BucketRuns& runs, const HistoryBuckets& buckets);

    QueryCache<HourQuery, BucketSums, 1> m_hours;
    // Two: the window asks for its period and the tray for the last 24 hours.
    QueryCache<RunsQuery, BucketSums, 2> m_runs;
};

}  // namespace tovrel
