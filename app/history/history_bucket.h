#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

#include "app/model/byte_counts.h"

namespace tovrel {

// One time slot of the history: a minute or an hour. Entries are keyed by the history's
// interned key number (an app and a destination) and keep the order in which they were added.
struct HistoryBucket {
    using Entries =
        tsl::ordered_map<uint32_t, ByteCounts, std::hash<uint32_t>, std::equal_to<uint32_t>,
                         std::allocator<std::pair<uint32_t, ByteCounts>>,
                         std::vector<std::pair<uint32_t, ByteCounts>>>;

    int64_t start = 0;  // a multiple of the bucket's span
    Entries entries;

    void add(uint32_t key, const ByteCounts& bytes) { entries[key] += bytes; }
};

}  // namespace tovrel
