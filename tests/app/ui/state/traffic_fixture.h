/*
 * Builds small traffic records and lists for tests: flows go into app(), the records into list(),
 * and ids() reads the app ids back in list order for comparison.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/app_traffic.h"

namespace tovrel::testing {

struct Flow {
    std::string serverCc;
    std::optional<std::string> operatorCc;
    std::string operatorName;
    int64_t sent = 0;
    int64_t received = 0;
};

// A history-shaped record: the app's id and name, its destinations and their sums.
inline AppTraffic app(const std::string& id, const std::vector<Flow>& flows) {
    AppTraffic record;
    record.app = {id, id, {}};
    for (const Flow& flow : flows) {
        // Adds to the entry instead of setting it, so two flows with the same key merge and the
        // destinations still agree with the record's sums.
        record.destinations[{flow.serverCc, flow.operatorCc, flow.operatorName}] +=
            ByteCounts{flow.sent, flow.received};
        record.sent += flow.sent;
        record.received += flow.received;
    }
    return record;
}

// Every call makes a new shared list, so two lists with equal records are still different objects
// when the pointers are compared.
inline TrafficList list(std::vector<AppTraffic> records) {
    return std::make_shared<const std::vector<AppTraffic>>(std::move(records));
}

// The list is dereferenced without a check and must not be null.
inline std::vector<std::string> ids(const TrafficList& records) {
    std::vector<std::string> result;
    for (const AppTraffic& record : *records) result.push_back(record.app.id);
    return result;
}

}  // namespace tovrel::testing
