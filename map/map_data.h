#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/model/node_kind.h"
#include "app/model/traffic_destination.h"

namespace tovrel {

// Where one traffic destination goes on the map.
struct Placement {
    std::string key;                     // "DE|US", "-|US", "FR|-", or the operator when off-map
    std::optional<std::string> country;  // the server country when it is a real one
    bool offMap = false;                 // placeable in neither view

    bool operator==(const Placement&) const = default;

    static Placement of(const TrafficDestination& destination);
};

// The destinations that share one placement key, merged.
struct MapDestination {
    std::string key;
    std::optional<std::string> country;       // server country
    std::optional<std::string> jurisdiction;  // operator country
    NodeKind kind = NodeKind::foreign;
    std::string label;  // the operator when off-map, else the server country (can be "??")
    int64_t sent = 0;   // bytes in the period on screen
    int64_t received = 0;
    double outRate = 0;  // bytes per second over the live five-second window
    double inRate = 0;
    std::vector<std::string> apps;  // app ids in order of first contribution, repeats kept

    bool operator==(const MapDestination&) const = default;
};

// What the map shows. Immutable once built.
struct MapData {
    std::vector<MapDestination> destinations;  // first appearance of each key first
    std::optional<std::string> homeCountry;
    std::span<const std::string_view> homeRegion;  // always the EEA set
    std::optional<std::string> selected;           // app or operator row id
    std::optional<std::string> exitCountry;        // VPN exit

    bool operator==(const MapData& other) const {
        return destinations == other.destinations && homeCountry == other.homeCountry &&
               selected == other.selected && exitCountry == other.exitCountry;
    }
};

// `period` is the traffic on screen for the period or the picked days; `live` is the feed's
// latest list, whose destination bytes cover its five-second window.
MapData buildMapData(std::optional<std::string> homeCountry, const std::vector<AppTraffic>& live,
                     std::optional<std::string> exitCountry, std::optional<std::string> selected,
                     const std::vector<AppTraffic>& period);

// The app that moved the most bytes to the node or arc `id` (a country code or a placement
// key) in `view`; ties go to the smaller id.
std::optional<std::string> busiestAppAt(std::string_view id, const std::vector<AppTraffic>& list,
                                        MapView view);

// Whether any destination moves data now, so the pulses need a running clock.
bool mapNeedsPulseClock(const MapData& data);

}  // namespace tovrel
