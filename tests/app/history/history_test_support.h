#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/model/app_traffic.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_zone.h"

namespace tovrel::testing {

// 2025-03-14T09:26:53.000Z, a Friday.
inline constexpr int64_t kFriday = 1'741'944'413'000;

inline TrafficDestination destination(std::string server, std::optional<std::string> op,
                                      std::string name) {
    return {std::move(server), std::move(op), std::move(name)};
}

// A live record of `id` whose five-second destinations are `entries`.
inline AppTraffic liveRecord(const std::string& id,
                             std::vector<std::pair<TrafficDestination, ByteCounts>> entries) {
    AppTraffic record;
    record.app = {id, id, {}};
    for (auto& [where, bytes] : entries) {
        record.destinations[where] += bytes;
        record.sent += bytes.sent;
        record.received += bytes.received;
    }
    return record;
}

}  // namespace tovrel::testing
