#include "map/map_data.h"

#include <map>
#include <string_view>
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

// Through string_view the sizes are compared first: a std::string against a literal always
// called memcmp, once per destination of every app each second.
bool isMappable(std::string_view serverCc) { return serverCc != "LOCAL" && serverCc != "??"; }

// Placement::of's key, written into a buffer the caller reuses: the merge runs once per
// destination of every app each second, and a fresh string per destination dominated it.
void writeKey(const TrafficDestination& destination, std::string& key) {
    const bool mappable = isMappable(destination.serverCc);
    if (!mappable && !destination.operatorCc) {
        key = destination.operatorName;
        return;
    }
    key.clear();
    key += mappable ? std::string_view(destination.serverCc) : std::string_view("-");
    key += '|';
    key +=
        destination.operatorCc ? std::string_view(*destination.operatorCc) : std::string_view("-");
}

void addLiveRates(RateTable& table, const AppTraffic& record, std::string& key) {
    for (const auto& [destination, bytes] : record.destinations) {
        writeKey(destination, key);
        Rates& rates = table[key];
        rates.out += static_cast<double>(bytes.sent) * 1000 / kLiveWindowMs;
        rates.in += static_cast<double>(bytes.received) * 1000 / kLiveWindowMs;
    }
}

NodeKind kindOf(const std::string& code) {
    return isEeaCountry(code) ? NodeKind::eea : NodeKind::foreign;
}

}  // namespace

Placement Placement::of(const TrafficDestination& destination) {
    Placement placement;
    placement.offMap = !isMappable(destination.serverCc) && !destination.operatorCc;
    writeKey(destination, placement.key);
    if (isMappable(destination.serverCc)) placement.country = destination.serverCc;
    return placement;
}

MapData buildMapData(std::optional<std::string> homeCountry, const std::vector<AppTraffic>& live,
                     std::optional<std::string> exitCountry, std::optional<std::string> selected,
                     const std::vector<AppTraffic>& period) {
    std::string key;
    RateTable liveRates;
    for (const AppTraffic& record : live) addLiveRates(liveRates, record, key);

    InsertionOrderedMap<std::string, MapDestination> merged;
    for (const AppTraffic& record : period) {
        for (const auto& [destination, bytes] : record.destinations) {
            writeKey(destination, key);
            auto [entry, isNew] = merged.try_emplace(key);
            MapDestination& d = entry.value();
            const bool mappable = isMappable(destination.serverCc);
            const bool offMap = !mappable && !destination.operatorCc;
            // The latest contribution decides what the merged entry says about its place. Two
            // mappable contributions under one key agree on all of it, so only other ones (an
            // unplaced server, an operator name standing in for the key) are written again.
            if (isNew || !mappable || !d.country) {
                if (mappable) {
                    d.country = destination.serverCc;
                } else {
                    d.country.reset();
                }
                d.jurisdiction = destination.operatorCc;
                d.kind = offMap ? NodeKind::offMap
                                : kindOf(destination.operatorCc ? *destination.operatorCc
                                                                : destination.serverCc);
                d.label = offMap ? destination.operatorName : destination.serverCc;
            }
            if (isNew) {
                d.key = key;
                const auto rates = liveRates.find(key);
                if (rates != liveRates.end()) {
                    d.outRate = rates->second.out;
                    d.inRate = rates->second.in;
                }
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
                writeKey(destination, key);
                ownBytes[key] += bytes;
            }
        }
        RateTable ownRates;
        for (const AppTraffic& record : live) {
            if (record.app.id == *selected) addLiveRates(ownRates, record, key);
        }
        for (const auto& [ownKey, bytes] : ownBytes) {
            auto found = merged.find(ownKey);
            if (found == merged.end()) continue;
            MapDestination& d = found.value();
            d.sent = bytes.sent;
            d.received = bytes.received;
            const auto rates = ownRates.find(ownKey);
            d.outRate = rates == ownRates.end() ? 0 : rates->second.out;
            d.inRate = rates == ownRates.end() ? 0 : rates->second.in;
        }
    }

    MapData data;
    data.destinations.reserve(merged.size());
    for (auto entry = merged.begin(); entry != merged.end(); ++entry) {
        data.destinations.push_back(std::move(entry.value()));
    }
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
