#pragma once

#include <cstdint>
#include <vector>

#include "app/history/history_bucket.h"
#include "app/model/byte_counts.h"

namespace tovrel {

// Per-key sums over a run of buckets, with the keys in the order in which they first appear.
// Key numbers index plain vectors, so adding a bucket costs a pass over its entries.
class BucketSums {
  public:
    // Makes room for key numbers below `keyCount`; sums already taken are kept.
    void growTo(std::size_t keyCount);
    void add(const HistoryBucket& bucket);

    const std::vector<uint32_t>& order() const { return m_order; }
    const ByteCounts& at(uint32_t key) const { return m_sums[key]; }

  private:
    std::vector<ByteCounts> m_sums;
    std::vector<uint8_t> m_seen;
    std::vector<uint32_t> m_order;
};

}  // namespace tovrel
