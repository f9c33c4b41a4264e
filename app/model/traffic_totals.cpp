#include "app/model/traffic_totals.h"

#include <algorithm>

#include "app/model/saturating.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {
namespace {

bool hasLocal(const AppTraffic& record) {
    return std::any_of(record.destinations.begin(), record.destinations.end(),
                       [](const auto& entry) { return entry.first.isLocalNetwork(); });
}

}  // namespace

WindowTotals windowTotals(const std::vector<AppTraffic>& list) {
    WindowTotals totals;
    for (const auto& record : list) {
        for (const auto& [destination, bytes] : record.destinations) {
            if (destination.isLocalNetwork()) continue;
            addSaturating(totals.sent, bytes.sent);
            addSaturating(totals.received, bytes.received);
        }
    }
    return totals;
}

HomeExternal homeExternalSplit(const DestinationBytes& destinations) {
    HomeExternal split;
    for (const auto& [destination, bytes] : destinations) {
        if (destination.isLocalNetwork() || bytes.total() <= 0) continue;
        if (destination.operatorCc && isEeaCountry(*destination.operatorCc)) {
            addSaturating(split.home, bytes.total());
        } else {
            addSaturating(split.external, bytes.total());
        }
    }
    return split;
}

CountryBytes externalByCountry(const DestinationBytes& destinations) {
    CountryBytes byCountry;
    for (const auto& [destination, bytes] : destinations) {
        if (destination.isLocalNetwork() || !destination.operatorCc ||
            isEeaCountry(*destination.operatorCc) || bytes.total() <= 0) {
            continue;
        }
        addSaturating(byCountry[*destination.operatorCc], bytes.total());
    }
    return byCountry;
}

TrafficList withoutLocal(const TrafficList& list) {
    if (!list || std::none_of(list->begin(), list->end(), hasLocal)) return list;

    auto stripped = std::make_shared<std::vector<AppTraffic>>();
    stripped->reserve(list->size());
    for (const auto& record : *list) {
        if (!hasLocal(record)) {
            stripped->push_back(record);
            continue;
        }
        DestinationBytes kept;
        ByteCounts sum;
        for (const auto& [destination, bytes] : record.destinations) {
            if (destination.isLocalNetwork()) continue;
            kept.emplace(destination, bytes);
            sum += bytes;
        }
        if (kept.empty()) continue;
        AppTraffic copy = record;
        copy.destinations = std::move(kept);
        copy.sent = sum.sent;
        copy.received = sum.received;
        stripped->push_back(std::move(copy));
    }
    return stripped;
}

}  // namespace tovrel
