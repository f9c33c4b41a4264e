#pragma once

#include <cstdint>

#include "app/model/app_traffic.h"

namespace tovrel {

struct WindowTotals {
    int64_t received = 0;
    int64_t sent = 0;
    bool operator==(const WindowTotals&) const = default;
};

struct HomeExternal {
    int64_t home = 0;      // EEA operators
    int64_t external = 0;  // every other non-LOCAL destination, unmapped included
    bool operator==(const HomeExternal&) const = default;
};

// Bytes over all non-LOCAL destinations of all records.
WindowTotals windowTotals(const std::vector<AppTraffic>& list);

// Sent plus received of one destination map, split by operator jurisdiction.
HomeExternal homeExternalSplit(const DestinationBytes& destinations);

// Sent plus received per operator country outside the EEA, in first-appearance order; unmapped
// and LOCAL destinations are left out.
CountryBytes externalByCountry(const DestinationBytes& destinations);

// The list without LOCAL destinations, in the same order. Returns `list` itself when no record
// has a LOCAL destination; records left with nothing are dropped, the others keep every field
// but `destinations`, `sent` and `received`.
TrafficList withoutLocal(const TrafficList& list);

}  // namespace tovrel
