#pragma once

#include <cstddef>
#include <cstdint>

namespace tovrel {

// What a bucket entry counts under: an app and a destination, both by the numbers the history
// interned them under.
struct HistoryKey {
    uint32_t app = 0;
    uint32_t destination = 0;

    bool operator==(const HistoryKey&) const = default;
};

struct HistoryKeyHash {
    std::size_t operator()(const HistoryKey& key) const noexcept {
        // splitmix64's finaliser: the two numbers are small and dense, the table wants spread.
        uint64_t x = (static_cast<uint64_t>(key.app) << 32) | key.destination;
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        x ^= x >> 31;
        return static_cast<std::size_t>(x);
    }
};

}  // namespace tovrel
