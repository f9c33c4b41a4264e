#pragma once

#include <cstdint>
#include <functional>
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

// How far a counter grew, at least 0; a difference of extreme values does not overflow.
int64_t counterGrowth(int64_t now, int64_t before);

// Turns cumulative per-connection counters into per-sample deltas. Shared by every flow
// source: a source feeds each connection of a snapshot through `observe`, then calls
// `endSnapshot`. The first snapshot only primes the counters. A full snapshot forgets the
// connections it did not list: the app runs for weeks, and a key that comes back later (same
// process and endpoints) is a new connection, not the closed one. A source whose connections
// have a natural small identity keys them by it; one that only has text keys by the text.
template <typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class BasicFlowCounters {
  public:
    // `missesToForget`: how many full snapshots in a row must lack a key before it is
    // forgotten. A source whose full views can drop a live connection now and then (a kernel
    // dump resumed after a socket closed) asks for more than one, so that such a connection
    // is not counted whole again.
    explicit BasicFlowCounters(int missesToForget = 1) : m_missesToForget(missesToForget) {}

    // Stores `now` under `key` and returns the movement since the counters last seen for
    // that key (the whole counters for a new key), each member clamped below at 0. Returns
    // nothing before the first snapshot has ended, or when neither member grew.
    template <typename Lookup>
    std::optional<LiveFlow> observe(const Lookup& key, ConnectionCounters now,
                                    std::string_view processName, int64_t pid,
                                    std::string_view remote) {
        ConnectionCounters before;
        auto it = m_previous.find(key);
        if (it == m_previous.end()) {
            m_previous.emplace(Key(key), Stored{now, m_snapshot});
        } else {
            before = it->second.counters;
            it->second = Stored{now, m_snapshot};
        }
        if (!m_primed) return std::nullopt;
        const int64_t sent = counterGrowth(now.bytesOut, before.bytesOut);
        const int64_t received = counterGrowth(now.bytesIn, before.bytesIn);
        if (sent == 0 && received == 0) return std::nullopt;
        return LiveFlow{std::string(processName), pid, std::string(remote), sent, received};
    }

    // Marks `key` as listed in this snapshot without reading its counters (its line could not
    // be read), so that its stored counters stay.
    template <typename Lookup>
    void keep(const Lookup& key) {
        auto it = m_previous.find(key);
        if (it != m_previous.end()) it->second.snapshot = m_snapshot;
    }

    // Ends one snapshot; a full one forgets every key that it and the full snapshots before it
    // (`missesToForget` in all) neither observed nor kept.
    // Returns whether its flows count: false exactly for the first one, which only primes.
    bool endSnapshot(SnapshotCoverage coverage = SnapshotCoverage::full) {
        if (coverage == SnapshotCoverage::full) {
            for (auto it = m_previous.begin(); it != m_previous.end();) {
                Stored& stored = it->second;
                if (stored.snapshot == m_snapshot) {
                    stored.misses = 0;
                } else if (++stored.misses >= m_missesToForget) {
                    it = m_previous.erase(it);
                    continue;
                }
                ++it;
            }
        }
        ++m_snapshot;
        const bool counted = m_primed;
        m_primed = true;
        return counted;
    }

    bool primed() const { return m_primed; }
    size_t size() const { return m_previous.size(); }
    template <typename Lookup>
    std::optional<ConnectionCounters> previous(const Lookup& key) const {
        auto it = m_previous.find(key);
        if (it == m_previous.end()) return std::nullopt;
        return it->second.counters;
    }

  private:
    struct Stored {
        ConnectionCounters counters;
        uint64_t snapshot = 0;  // the last snapshot that listed the key
        int misses = 0;         // full snapshots in a row that did not list it
    };

    std::unordered_map<Key, Stored, Hash, Equal> m_previous;
    uint64_t m_snapshot = 0;
    int m_missesToForget;
    bool m_primed = false;
};

// Text keys looked up by views, without building a string per lookup.
struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

// Counters of sources that name a connection by a line of text (nettop).
using FlowCounters = BasicFlowCounters<std::string, TextKeyHash, std::equal_to<>>;

}  // namespace tovrel
