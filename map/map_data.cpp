#include "map/map_data.h"

#include <map>
#include <utility>

#include "core/dimensions/eea_countries.h"

namespace tovrel {
namespace {

// The live list's destination bytes cover five seconds.
constexpr double kLiveWindowMs = 5000;

struct Rates {
    double out = 0;
    double in = 0;
};

using RateTable = InsertionOrderedMap<std::string, Rates>;

void addLiveRates(RateTable& table, const AppTraffic& record) {
    for (const auto& [destination, bytes] : record.destinations) {
        Rates& rates = table[Placement::of(destination).key];
        rates.out += static_cast<double>(bytes.sent) * 1000 / kLiveWindowMs;
        rates.in += static_cast<double>(bytes.received) * 1000 / kLiveWindowMs;
    }
}

NodeKind kindOf(const Placement& placement, const std::optional<std::string>& jurisdiction,
                const std::string& serverCc) {
    if (placement.offMap) return NodeKind::offMap;
    const std::string& code = jurisdiction ? *jurisdiction : serverCc;
    return isEeaCountry(code) ? NodeKind::eea : NodeKind::foreign;
}

}  // namespace

Placement Placement::of(const TrafficDestination& destination) {
    const std::string& c = destination.serverCc;
    const bool mappable = c != "LOCAL" && c != "??";
    Placement placement;
    placement.offMap = !mappable && !destination.operatorCc;
    if (placement.offMap) {
        placement.key = destination.operatorName;
    } else {
        placement.key = (mappable ? c : std::string("-")) + "|" +
                        (destination.operatorCc ? *destination.operatorCc : std::string("-"));
    }
    if (mappable) placement.country = c;
    return placement;
}

MapData buildMapData(std::optional<std::string> homeCountry, const std::vector<AppTraffic>& live,
                     std::optional<std::string> exitCountry, std::optional<std::string> selected,
                     const std::vector<AppTraffic>& period) {
    RateTable liveRates;
    for (const AppTraffic& record : live) addLiveRates(liveRates, record);

    InsertionOrderedMap<std::string, MapDestination> merged;
    for (const AppTraffic& record : period) {
        for (const auto& [destination, bytes] : record.destinations) {
            const Placement placement = Placement::of(destination);
            const bool isNew = merged.find(placement.key) == merged.end();
            MapDestination& d = merged[placement.key];
            if (isNew) {
                d.key = placement.key;
                d.country = placement.country;
                d.jurisdiction = destination.operatorCc;
                d.kind = kindOf(placement, destination.operatorCc, destination.serverCc);
                d.label = placement.offMap ? destination.operatorName : destination.serverCc;
                const auto rates = liveRates.find(placement.key);
                if (rates != liveRates.end()) {
                    d.outRate = rates->second.out;
                    d.inRate = rates->second.in;
                }
            } else {
                // The latest contribution decides what the merged entry says about its place.
                d.country = placement.country;
                d.jurisdiction = destination.operatorCc;
                d.kind = kindOf(placement, destination.operatorCc, destination.serverCc);
                d.label = placement.offMap ? destination.operatorName : destination.serverCc;
            }
            d.sent += bytes.sent;
            d.received += bytes.received;
            d.apps.push_back(record.app.id);
        }
    }

    if (selected) {
        InsertionOrderedMap<std::string, ByteCounts> ownBytes;
        for (const AppTraffic& record : period) {
            if (record.app.id != *selected) continue;
            for (const auto& [destination, bytes] : record.destinations) {
                ownBytes[Placement::of(destination).key] += bytes;
            }
        }
        RateTable ownRates;
        for (const AppTraffic& record : live) {
            if (record.app.id == *selected) addLiveRates(ownRates, record);
        }
        for (const auto& [key, bytes] : ownBytes) {
            if (merged.find(key) == merged.end()) continue;
            MapDestination& d = merged[key];
            d.sent = bytes.sent;
            d.received = bytes.received;
            const auto rates = ownRates.find(key);
            d.outRate = rates == ownRates.end() ? 0 : rates->second.out;
            d.inRate = rates == ownRates.end() ? 0 : rates->second.in;
        }
    }

    MapData data;
    data.destinations.reserve(merged.size());
    for (auto& [key, destination] : merged) data.destinations.push_back(destination);
    data.homeCountry = std::move(homeCountry);
    data.homeRegion = eeaCountries;
    data.selected = std::move(selected);
    data.exitCountry = std::move(exitCountry);
    return data;
}

std::optional<std::string> busiestAppAt(std::string_view id, const std::vector<AppTraffic>& list,
                                        MapView view) {
    std::map<std::string, int64_t> totals;  // ordered by id, so ties go to the smaller one
    for (const AppTraffic& record : list) {
        for (const auto& [destination, bytes] : record.destinations) {
            const Placement placement = Placement::of(destination);
            std::optional<std::string> code;
            if (!placement.offMap) {
                code = view == MapView::location ? placement.country : destination.operatorCc;
            }
            if ((code && *code == id) || placement.key == id) {
                totals[record.app.id] += bytes.total();
            }
        }
    }
    std::optional<std::string> best;
    int64_t bestTotal = 0;
    for (const auto& [app, total] : totals) {
        if (!best || total > bestTotal) {
            best = app;
            bestTotal = total;
        }
    }
    return best;
}

bool mapNeedsPulseClock(const MapData& data) {
    for (const MapDestination& d : data.destinations) {
        if (d.outRate > 0 || d.inRate > 0) return true;
    }
    return false;
}

}  // namespace tovrel
