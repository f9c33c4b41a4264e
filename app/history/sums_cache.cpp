/*
 * Adds up the settled buckets per key, reusing one stored sum of the hours before the last and
 * adding the last hour and the minutes afresh.
 */
#include "app/history/sums_cache.h"

#include <utility>

namespace tovrel {

BucketSums SumsCache::settledSums(const BucketRuns& runs, const HistoryBuckets& buckets) {
    const bool withLastHour =
        runs.hourFirst < runs.hourLast && runs.hourLast == buckets.hours.size();
    // With ten hours held, a run [2, 10) is stored as [2, 9), because hour 9 may still grow.
    const HourQuery query{buckets.hourVersion, runs.hourFirst,
                          withLastHour ? runs.hourLast - 1 : runs.hourLast};
    const BucketSums* hours = m_hours.find(query);
    if (hours == nullptr) {
        BucketSums sums;
        sums.growTo(buckets.keyCount);
        for (std::size_t i = query.first; i < query.last; ++i) sums.add(buckets.hours[i]);
        hours = &m_hours.store(query, std::move(sums));
    }
    BucketSums sums = *hours;
    // Keys may have been added since the stored sums were made.
    sums.growTo(buckets.keyCount);
    if (withLastHour) sums.add(buckets.hours.back());
    for (std::size_t i = runs.minuteFirst; i < runs.minuteLast; ++i) sums.add(buckets.minutes[i]);
    return sums;
}

}  // namespace tovrel
