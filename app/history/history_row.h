#pragma once

#include <cstdint>
#include <string>

#include "app/model/traffic_destination.h"

namespace tovrel {

// One line of the history export: one bucket entry with its app's name.
struct HistoryRow {
    int64_t start = 0;   // bucket start, wall-clock milliseconds
    int64_t spanMs = 0;  // 60,000 for a minute bucket, 3,600,000 for an hour bucket
    std::string appId;
    std::string appName;  // the id when the history knows no name for it
    TrafficDestination destination;
    int64_t sent = 0;
    int64_t received = 0;

    bool operator==(const HistoryRow&) const = default;
};

}  // namespace tovrel
