/*
 * Sums history buckets into one bar per day start, in three layers by how often the buckets
 * change. Hours but the last are added once per cache entry, the last hour and the finished
 * minutes again when the version moves, and the current minute on each call. Classes are filled in
 * before these sums, since adding a bucket looks them up by key number.
 */
#include "app/history/daily_cache.h"

#include <algorithm>

#include "app/model/saturating.h"

namespace tovrel {

namespace {

void addToDays(const HistoryBucket& bucket, const std::vector<int64_t>& starts,
               std::vector<HistoryDay>& days, const std::vector<KeyClass>& classes) {
    if (bucket.start < starts.front()) return;
    // A bucket counts whole for the last day that starts at or before it.
    const auto after = std::upper_bound(starts.begin(), starts.end(), bucket.start);
    // With starts 0, 100 and 200, a bucket at 100 finds 200 as the next start, so its index is 2 -
    // 1 = 1. The check above keeps the index from falling below zero.
    HistoryDay& day = days[static_cast<std::size_t>(after - starts.begin()) - 1];
    for (const auto& [key, bytes] : bucket.entries) {
        const KeyClass kind = classes[key];
        if (kind == KeyClass::skipped) continue;
        addSaturating(day.sent, bytes.sent);
        addSaturating(day.received, bytes.received);
        if (kind == KeyClass::countedHome) {
            addSaturating(day.homeSent, bytes.sent);
            addSaturating(day.homeReceived, bytes.received);
        }
    }
}

}  // namespace

std::vector<HistoryDay> DailyCache::daily(const DailyQuery& query, const HistoryBuckets& buckets,
                                          const ClassOf& classOf) {
    const std::vector<int64_t>& starts = query.dayStarts;
    Query key{buckets.hourVersion, query};
    Bars* bars = m_bars.find(key);
    if (bars == nullptr) {
        Bars fresh;
        for (const int64_t start : starts) fresh.hourDays.push_back(HistoryDay{start, 0, 0, 0, 0});
        bars = &m_bars.store(std::move(key), std::move(fresh));
    }
    // Keys first seen since (all of them for new bars).
    for (std::size_t number = bars->classes.size(); number < buckets.keyCount; ++number) {
        bars->classes.push_back(classOf(static_cast<uint32_t>(number)));
    }
    if (!bars->hourDaysAdded) {
        // Written as `i + 1 < size` because `size - 1` would wrap round for an empty deque.
        for (std::size_t i = 0; i + 1 < buckets.hours.size(); ++i) {
            addToDays(buckets.hours[i], starts, bars->hourDays, bars->classes);
        }
        bars->hourDaysAdded = true;
    }
    if (bars->version != buckets.version) {
        bars->version = buckets.version;
        // Starting again from the hour sums keeps the last hour and the minutes from counting
        // twice.
        bars->days = bars->hourDays;
        if (!buckets.hours.empty()) {
            addToDays(buckets.hours.back(), starts, bars->days, bars->classes);
        }
        for (std::size_t i = 0; i + 1 < buckets.minutes.size(); ++i) {
            addToDays(buckets.minutes[i], starts, bars->days, bars->classes);
        }
    }
    // A copy, so that the unfinished minute stays out of the cached days and is not added again on
    // the next call.
    std::vector<HistoryDay> result = bars->days;
    if (!buckets.minutes.empty()) {
        addToDays(buckets.minutes.back(), starts, result, bars->classes);
    }
    return result;
}

}  // namespace tovrel
