#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/live/live_flow.h"

namespace tovrel {

// Cumulative byte counters of one connection as a snapshot reports them.
struct ConnectionCounters {
    int64_t bytesOut = 0;
    int64_t bytesIn = 0;

    bool operator==(const ConnectionCounters&) const = default;
};

// Turns cumulative per-connection counters into per-sample deltas. Shared by every flow
// source: a source feeds each connection of a snapshot through `observe`, then calls
// `endSnapshot`. The first snapshot only primes the counters. Entries are added and
// overwritten, never removed, for the life of the owner.
class FlowCounters {
  public:
    // Stores `now` under `key` and returns the movement since the counters last seen for
    // that key (the whole counters for a new key), each member clamped below at 0. Returns
    // nothing before the first snapshot has ended, or when neither member grew.
    std::optional<LiveFlow> observe(std::string_view key, ConnectionCounters now,
                                    std::string_view processName, int64_t pid,
                                    std::string_view remote);

    // Ends one snapshot. Returns whether its flows count: false exactly for the first one,
    // which only primes.
    bool endSnapshot();

    bool primed() const { return m_primed; }
    size_t size() const { return m_previous.size(); }
    std::optional<ConnectionCounters> previous(std::string_view key) const;

  private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    std::unordered_map<std::string, ConnectionCounters, KeyHash, std::equal_to<>> m_previous;
    bool m_primed = false;
};

}  // namespace tovrel
