#pragma once

#include <cstddef>
#include <cstdint>

#include "app/history/bucket_sums.h"
#include "app/history/history_buckets.h"
#include "app/history/query_cache.h"

namespace tovrel {

// Per-key sums over the buckets a query covers but the current minute. Asked for when those
// buckets changed, at a minute boundary; the sums of the hours but the last are kept for the
// next time, since the minute roll-up adds to the last hour every minute and leaves the others
// alone.
class SumsCache {
  public:
    // `runs` must leave the current minute out.
    BucketSums settledSums(const BucketRuns& runs, const HistoryBuckets& buckets);

  private:
    struct HourQuery {
        uint64_t hourVersion = 0;
        std::size_t first = 0;
        std::size_t last = 0;
        bool operator==(const HourQuery&) const = default;
    };
    QueryCache<HourQuery, BucketSums, 1> m_hours;
};

}  // namespace tovrel
