#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "app/history/history_bucket.h"

namespace tovrel {

// A history's buckets as its query caches read them, with the versions that say what changed.
// Every bucket but the current (last) minute changes only at minute boundaries (the roll-up),
// and every hour bucket but the last only about once an hour.
struct HistoryBuckets {
    const std::deque<HistoryBucket>& hours;
    const std::deque<HistoryBucket>& minutes;
    std::size_t keyCount;  // key numbers are below this
    // Changes whenever any bucket other than the current minute changes.
    uint64_t version;
    // Changes whenever any hour bucket other than the last changes.
    uint64_t hourVersion;
};

// The buckets a query covers: hours [hourFirst, hourLast) and minutes [minuteFirst, minuteLast).
struct BucketRuns {
    std::size_t hourFirst = 0;
    std::size_t hourLast = 0;
    std::size_t minuteFirst = 0;
    std::size_t minuteLast = 0;

    bool isEmpty() const { return hourFirst >= hourLast && minuteFirst >= minuteLast; }
    bool operator==(const BucketRuns&) const = default;
};

}  // namespace tovrel
