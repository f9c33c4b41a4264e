/*
 * Builds destinations, per-application records and shared lists in single expressions, so that
 * test data can be written inline. The destinations made here serve as the entries of record(),
 * and listOf() freezes finished records into one shared, immutable vector.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/model/app_traffic.h"

namespace tovrel::testing {

inline TrafficDestination local() { return {"LOCAL", std::nullopt, "Local network"}; }
inline TrafficDestination unknown() { return {"??", std::nullopt, "Unknown"}; }
inline TrafficDestination dest(std::string server, std::optional<std::string> op,
                               std::string name) {
    return {std::move(server), std::move(op), std::move(name)};
}

// A record whose sent and received are the sums over the given destinations.
inline AppTraffic record(std::string name,
                         std::vector<std::pair<TrafficDestination, ByteCounts>> entries) {
    AppTraffic r;
    r.app = {name, name, {}};
    for (auto& [d, bytes] : entries) {
        // A destination given twice is summed in one entry: {1, 0} and then {0, 3} leave {1, 3}.
        r.destinations[d] += bytes;
        r.sent += bytes.sent;
        r.received += bytes.received;
    }
    return r;
}

inline TrafficList listOf(std::vector<AppTraffic> records) {
    return std::make_shared<const std::vector<AppTraffic>>(std::move(records));
}

}  // namespace tovrel::testing
