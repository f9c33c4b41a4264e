#pragma once

#include <cstdint>

#include "app/model/saturating.h"

namespace tovrel {

// Bytes sent to and received from one destination. A missing map entry counts as (0, 0). Sums
// saturate at the int64_t limits.
struct ByteCounts {
    int64_t sent = 0;
    int64_t received = 0;

    int64_t total() const { return saturatingAdd(sent, received); }

    ByteCounts& operator+=(const ByteCounts& other) {
        addSaturating(sent, other.sent);
        addSaturating(received, other.received);
        return *this;
    }
    friend ByteCounts operator+(ByteCounts a, const ByteCounts& b) { return a += b; }
    bool operator==(const ByteCounts&) const = default;
};

}  // namespace tovrel
