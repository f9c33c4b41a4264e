/*
 * Groups one app's destinations by operator name and builds a traffic record for each group. A
 * single pass over the destinations creates a row the first time an operator turns up and adds the
 * byte counts to it from then on. The app's latest entries are filtered per operator when the row
 * is created, and the finished rows are sorted by total traffic.
 */
#include "app/ui/state/operator_rows.h"

#include <algorithm>

#include "app/model/saturating.h"
#include "app/ui/state/operator_split.h"

namespace tovrel {
namespace {

DestinationSent entriesOf(const DestinationSent& latest, const std::string& operatorName) {
    DestinationSent kept;
    for (const auto& [destination, bytes] : latest) {
        if (destination.operatorName == operatorName) kept.emplace(destination, bytes);
    }
    return kept;
}

}  // namespace

std::vector<AppTraffic> operatorsOf(const AppTraffic& record) {
    std::vector<AppTraffic> operators;
    // Maps an operator's name to its index in `operators`. An index stays valid when push_back
    // reallocates the vector, which a pointer or reference would not.
    InsertionOrderedMap<std::string, std::size_t> byName;
    for (const auto& [destination, bytes] : record.destinations) {
        // The size passed here is the index a new row will take, so a new name must be followed by
        // exactly one push_back.
        auto [slot, added] = byName.try_emplace(destination.operatorName, operators.size());
        if (added) {
            AppTraffic row;
            row.app = {operatorRowId(record.app.id, destination.operatorName),
                       destination.operatorName,
                       {}};
            row.sentBars.assign(kBarSlots, 0);
            row.receivedBars.assign(kBarSlots, 0);
            row.latestSendTo = entriesOf(record.latestSendTo, destination.operatorName);
            row.latestReceiveFrom = entriesOf(record.latestReceiveFrom, destination.operatorName);
            row.latestSendMs = row.latestSendTo.empty() ? 0 : record.latestSendMs;
            row.latestReceiveMs = row.latestReceiveFrom.empty() ? 0 : record.latestReceiveMs;
            operators.push_back(std::move(row));
        }
        // Taken only after the possible push_back above, which could leave an earlier reference
        // dangling.
        AppTraffic& row = operators[slot->second];
        row.destinations.emplace(destination, bytes);
        addSaturating(row.sent, bytes.sent);
        addSaturating(row.received, bytes.received);
    }
    std::stable_sort(operators.begin(), operators.end(),
                     [](const AppTraffic& a, const AppTraffic& b) {
                         // The sum saturates, so two very large counts cannot overflow and upset
                         // the order.
                         const int64_t ta = saturatingAdd(a.sent, a.received);
                         const int64_t tb = saturatingAdd(b.sent, b.received);
                         if (ta != tb) return ta > tb;
                         return a.app.name < b.app.name;
                     });
    return operators;
}

}  // namespace tovrel
