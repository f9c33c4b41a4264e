/*
 * Adds up byte counts per key in vectors indexed by key number, growing them on demand.
 */
#include "app/history/bucket_sums.h"

namespace tovrel {

void BucketSums::growTo(std::size_t keyCount) {
    if (keyCount <= m_sums.size()) return;
    m_sums.resize(keyCount);
    m_seen.resize(keyCount, 0);
}

void BucketSums::add(const HistoryBucket& bucket) {
    for (const auto& [key, bytes] : bucket.entries) {
        if (key >= m_sums.size()) growTo(static_cast<std::size_t>(key) + 1);
        // A flag, not a non-zero sum, marks a key as seen, so one with zero bytes is still listed,
        // once.
        if (!m_seen[key]) {
            m_seen[key] = 1;
            m_order.push_back(key);
        }
        m_sums[key] += bytes;
    }
}

}  // namespace tovrel
