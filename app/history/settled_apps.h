#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/history/bucket_sums.h"
#include "app/history/history_buckets.h"
#include "app/history/history_key.h"
#include "app/model/app_traffic.h"
#include "app/model/byte_counts.h"
#include "app/model/traffic_destination.h"

namespace tovrel {

// One app's part of the buckets a query covers, the current minute left out.
struct SettledApp {
    uint32_t app = 0;
    std::vector<uint32_t> keys;    // in order of first appearance
    std::vector<ByteCounts> sums;  // per key
    ByteCounts total;
    DestinationBytes destinations;  // each key's destination with its sum, in key order
};

// A query's settled buckets (all but the current minute) grouped by app.
struct SettledGroup {
    std::vector<SettledApp> apps;      // in order of first appearance
    std::vector<uint32_t> indexOfApp;  // app number → index in `apps`, or kNone
    std::vector<uint8_t> holdsKey;     // key number → 1 when among the settled keys
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t indexOf(uint32_t app) const {
        return app < indexOfApp.size() ? indexOfApp[app] : kNone;
    }
    bool holds(uint32_t key) const { return key < holdsKey.size() && holdsKey[key] != 0; }
};

// The settled apps of the last queries, kept while the buckets they cover stay the same: the
// window asks every second, and since the last time only the current minute has changed. When
// they change (at a minute boundary), an app whose keys and sums came out as before keeps its
// destination map, shared rather than rebuilt, so that a minute turn costs a pass over numbers
// and the maps of the apps that moved.
class SettledApps {
  public:
    struct Query {
        uint64_t keyGeneration = 0;  // key numbers keep their meaning while this does
        uint64_t version = 0;
        BucketRuns runs;  // without the current minute
        bool operator==(const Query&) const = default;
    };
    // What a regrouping reads: the query's settled sums and the history's key tables.
    struct Tables {
        std::function<BucketSums()> sums;
        std::span<const HistoryKey> keys;
        std::span<const TrafficDestination> destinations;
        std::size_t appCount = 0;
    };

    // The group of `query`; the pointer lasts until the next call or `clear`.
    const SettledGroup& groupFor(const Query& query, const Tables& tables);
    void clear() { m_slots = {}; }

  private:
    struct Slot {
        std::optional<Query> query;
        SettledGroup group;
        uint64_t lastUse = 0;
    };

    static SettledGroup regroup(const Tables& tables, SettledGroup& previous, bool comparable);

    // Two: the window asks for its period and the tray for the last 24 hours.
    std::array<Slot, 2> m_slots{};
    uint64_t m_uses = 0;
};

}  // namespace tovrel
