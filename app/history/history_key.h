#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/model/traffic_destination.h"

namespace tovrel {

// What a bucket entry counts under: an app (by the history's interned app number) and a
// destination.
struct HistoryKey {
    uint32_t app = 0;
    TrafficDestination destination;

    bool operator==(const HistoryKey&) const = default;
};

// A key to look up without copying its destination.
struct HistoryKeyRef {
    uint32_t app = 0;
    const TrafficDestination& destination;
};

// Hash and equality over HistoryKey and HistoryKeyRef alike.
struct HistoryKeyHash {
    using is_transparent = void;

    template <class Key>
    std::size_t operator()(const Key& key) const noexcept {
        const std::size_t seed = std::hash<TrafficDestination>{}(key.destination);
        return seed ^ (key.app + static_cast<std::size_t>(0x9e3779b97f4a7c15ULL) + (seed << 6) +
                       (seed >> 2));
    }
};

struct HistoryKeyEqual {
    using is_transparent = void;

    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a.app == b.app && a.destination == b.destination;
    }
};

}  // namespace tovrel
