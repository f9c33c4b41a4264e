#pragma once

#include <cstdint>
#include <string>

#include "app/model/traffic_destination.h"

namespace tovrel {

// One stored bucket entry, as exchanged between the history and its store.
struct HistoryRecord {
    int64_t start = 0;  // bucket start, wall-clock milliseconds
    std::string appId;
    TrafficDestination destination;
    int64_t sent = 0;
    int64_t received = 0;

    bool operator==(const HistoryRecord&) const = default;
};

}  // namespace tovrel
