#pragma once

#include <cstdint>
#include <limits>

namespace tovrel {

// a + b, held at the int64_t limits instead of overflowing: byte counts come from files and
// system counters that a fault or an attacker may set near 2^63, and a sum of them must stay
// a number the window can show.
inline int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

// The same in place: `into += value`.
inline void addSaturating(int64_t& into, int64_t value) { into = saturatingAdd(into, value); }

}  // namespace tovrel
