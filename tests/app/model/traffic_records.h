#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/app_traffic.h"

namespace tovrel::testing {

inline TrafficDestination destination(std::string server, std::optional<std::string> op,
                                      std::string name) {
    return {std::move(server), std::move(op), std::move(name)};
}
inline TrafficDestination local() { return {"LOCAL", std::nullopt, "Local network"}; }
inline TrafficDestination unknown() { return {"??", std::nullopt, "Unknown"}; }

// A record of `id` (its name too) whose sent and received are the sums over its destinations.
// As a live record, the destinations are those of the last five seconds.
inline AppTraffic record(const std::string& id,
                         const std::vector<std::pair<TrafficDestination, ByteCounts>>& entries) {
    AppTraffic r;
    r.app = {id, id, {}};
    for (const auto& [where, bytes] : entries) {
        r.destinations[where] += bytes;
        r.sent += bytes.sent;
        r.received += bytes.received;
    }
    return r;
}

// One destination and its bytes, written flat.
struct Flow {
    std::string serverCc;
    std::optional<std::string> operatorCc;
    std::string operatorName;
    int64_t sent = 0;
    int64_t received = 0;
};

// The same record from flat flows.
inline AppTraffic app(const std::string& id, const std::vector<Flow>& flows) {
    std::vector<std::pair<TrafficDestination, ByteCounts>> entries;
    for (const Flow& flow : flows) {
        entries.push_back({{flow.serverCc, flow.operatorCc, flow.operatorName},
                           ByteCounts{flow.sent, flow.received}});
    }
    return record(id, entries);
}

inline TrafficList listOf(std::vector<AppTraffic> records) {
    return std::make_shared<const std::vector<AppTraffic>>(std::move(records));
}

inline std::vector<std::string> ids(const TrafficList& records) {
    std::vector<std::string> result;
    for (const AppTraffic& r : *records) result.push_back(r.app.id);
    return result;
}

}  // namespace tovrel::testing
