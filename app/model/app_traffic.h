#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

#include "app/model/byte_counts.h"
#include "app/model/shared_ordered_map.h"
#include "app/model/traffic_app.h"
#include "app/model/traffic_destination.h"

namespace tovrel {

// Maps keep insertion order: every consumer relies on first-appearance order. A vector
// backs them because records are built once and many stay empty; the default deque
// allocates even then, which dominated the cost of a live sample.
template <typename Key, typename Value>
using InsertionOrderedMap =
    tsl::ordered_map<Key, Value, std::hash<Key>, std::equal_to<Key>,
                     std::allocator<std::pair<Key, Value>>, std::vector<std::pair<Key, Value>>>;

// Records copy these whole and mostly unchanged: copies share one table until one changes.
using DestinationBytes = SharedOrderedMap<InsertionOrderedMap<TrafficDestination, ByteCounts>>;
using DestinationSent = SharedOrderedMap<InsertionOrderedMap<TrafficDestination, int64_t>>;
using CountryBytes = InsertionOrderedMap<std::string, int64_t>;

// The number of two-sample slots in a live record's bars, oldest first.
inline constexpr std::size_t kBarSlots = 6;

// The numbers of one app row. Built once by the live feed or the history and never changed;
// a different shape is a new record. Bytes to LOCAL destinations count in `destinations`,
// `sent`, `received` and the sent/received bars only.
struct AppTraffic {
    TrafficApp app;
    int64_t sent = 0;                      // summed over `destinations`
    int64_t received = 0;                  // summed over `destinations`
    std::vector<int64_t> sentBars;         // six slots in live records, LOCAL included
    std::vector<int64_t> receivedBars;     // six slots in live records, LOCAL included
    std::vector<int64_t> homeBars;         // sent + received with EEA operators; empty from history
    std::vector<int64_t> externalBars;     // every other non-LOCAL destination; empty from history
    std::vector<CountryBytes> abroadBars;  // per slot: non-EEA operator country to bytes
    DestinationBytes destinations;         // no (0, 0) entries
    int64_t lastEventMs = 0;               // feed clock (live) or wall clock (history); 0 when none
    DestinationSent latestSendTo;          // non-LOCAL, from the latest sample that sent any
    DestinationSent latestReceiveFrom;     // non-LOCAL, from the latest sample that received any
    int64_t latestSendMs = 0;              // feed clock; 0 when none
    int64_t latestReceiveMs = 0;           // feed clock; 0 when none
    double rate = 0.0;  // bytes per second over the last five samples, always / 5.0
};

// A list as it travels between the feed, the history and the panes: shared, never changed.
using TrafficList = std::shared_ptr<const std::vector<AppTraffic>>;

}  // namespace tovrel
