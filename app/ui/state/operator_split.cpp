/*
 * Cuts one app's traffic record in two by operator name. Both halves come from the same helper,
 * run once keeping the matching destinations and once keeping the others, so each destination
 * lands in exactly one half. The byte sums are added up again from the destinations kept, not
 * copied from the record.
 */
#include "app/ui/state/operator_split.h"

#include "app/model/saturating.h"

namespace tovrel {
namespace {

// Comparing the match with `wanted` lets one loop serve both halves: true keeps the operator's
// entries, false keeps all the others. It works for the destination totals as well as the latest
// entries.
template <typename Map>
Map keepIf(const Map& map, std::string_view operatorName, bool wanted) {
    Map kept;
    for (const auto& [destination, value] : map) {
        if ((destination.operatorName == operatorName) == wanted) kept.emplace(destination, value);
    }
    return kept;
}

AppTraffic part(const AppTraffic& record, TrafficApp app, std::string_view operatorName,
                bool wanted) {
    AppTraffic result;
    result.app = std::move(app);
    result.destinations = keepIf(record.destinations, operatorName, wanted);
    // Sums what was kept, so the totals agree with this half's destinations unless they saturate.
    for (const auto& [destination, bytes] : result.destinations) {
        addSaturating(result.sent, bytes.sent);
        addSaturating(result.received, bytes.received);
    }
    result.sentBars.assign(kBarSlots, 0);
    result.receivedBars.assign(kBarSlots, 0);
    result.lastEventMs = record.lastEventMs;
    result.latestSendTo = keepIf(record.latestSendTo, operatorName, wanted);
    result.latestReceiveFrom = keepIf(record.latestReceiveFrom, operatorName, wanted);
    return result;
}

}  // namespace

std::string operatorRowId(std::string_view appId, std::string_view operatorName) {
    std::string id(appId);
    id += '/';
    id += operatorName;
    return id;
}

std::pair<AppTraffic, AppTraffic> splitAtOperator(const AppTraffic& record,
                                                  std::string_view operatorName) {
    TrafficApp operatorApp{operatorRowId(record.app.id, operatorName), record.app.name, {}};
    return {part(record, std::move(operatorApp), operatorName, true),
            part(record, record.app, operatorName, false)};
}

}  // namespace tovrel
