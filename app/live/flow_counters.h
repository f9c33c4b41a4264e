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

// Whether a snapshot lists every open connection. A connection missing from a full snapshot
// has closed; a partial one proves nothing about the connections it lacks.
enum class SnapshotCoverage { full, partial };

// Turns cumulative per-connection counters into per-sample deltas. Shared by every flow
// source: a source feeds each connection of a snapshot through `observe`, then calls
// `endSnapshot`. The first snapshot only primes the counters. A full snapshot forgets the
// connections it did not list: the app runs for weeks, and a key that comes back later (same
// process and endpoints) is a new connection, not the closed one.
class FlowCounters {
  public:
    // `missesToForget`: how many full snapshots in a row must lack a key before it is
    // forgotten. A source whose full views can drop a live connection now and then (a kernel
    // dump resumed after a socket closed) asks for more than one, so that such a connection
    // is not counted whole again.
    explicit FlowCounters(int missesToForget = 1) : m_missesToForget(missesToForget) {}

    // Stores `now` under `key` and returns the movement since the counters last seen for
    // that key (the whole counters for a new key), each member clamped below at 0. Returns
    // nothing before the first snapshot has ended, or when neither member grew.
    std::optional<LiveFlow> observe(std::string_view key, ConnectionCounters now,
                                    std::string_view processName, int64_t pid,
                                    std::string_view remote);

    // Marks `key` as listed in this snapshot without reading its counters (its line could not
    // be read), so that its stored counters stay.
    void keep(std::string_view key);

    // Ends one snapshot; a full one forgets every key that it and the full snapshots before it
    // (`missesToForget` in all) neither observed nor kept.
    // Returns whether its flows count: false exactly for the first one, which only primes.
    bool endSnapshot(SnapshotCoverage coverage = SnapshotCoverage::full);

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

    struct Stored {
        ConnectionCounters counters;
        uint64_t snapshot = 0;  // the last snapshot that listed the key
        int misses = 0;         // full snapshots in a row that did not list it
    };

    std::unordered_map<std::string, Stored, KeyHash, std::equal_to<>> m_previous;
    uint64_t m_snapshot = 0;
    int m_missesToForget;
    bool m_primed = false;
};

}  // namespace tovrel
