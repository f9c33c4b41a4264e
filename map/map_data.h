#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Builds map data as buildMapData does, remembering each destination table's merge by the
// table it read: the window builds every second from a month's records, and the history hands
// out the same tables second after second for every app that did not move, so each is placed
// once. Tables not met in the latest build are let go.
class MapDataBuilder {
  public:
    // What a build reads; the lists never change once made, so they compare by identity.
    struct Inputs {
        std::optional<std::string> homeCountry;
        TrafficList live;
        std::optional<std::string> exitCountry;
        std::optional<std::string> selected;
        TrafficList period;
        bool operator==(const Inputs&) const = default;
    };

    // The data for `inputs`: the object handed out last time when they are the same, so that a
    // refresh for some other reason builds nothing and the map sees its data unchanged.
    std::shared_ptr<const MapData> dataFor(Inputs inputs);

    MapData build(std::optional<std::string> homeCountry, const std::vector<AppTraffic>& live,
                  std::optional<std::string> exitCountry, std::optional<std::string> selected,
                  const std::vector<AppTraffic>& period);

  private:
    // What a destination says about its place on the map.
    struct Place {
        std::optional<std::string> country;
        std::optional<std::string> jurisdiction;
        NodeKind kind = NodeKind::foreign;
        std::string label;
        bool mappable = false;  // a real server country: then the key alone fixes the rest
    };
    // One placement key's share of a table.
    struct Entry {
        int slot = 0;
        int64_t sent = 0;
        int64_t received = 0;
        int contributions = 0;
        Place place;  // of the table's latest contribution
    };
    struct Part {
        DestinationBytes table;      // holds the table, so that its address names only it
        std::vector<Entry> entries;  // first appearance of each key first
        uint64_t lastCall = 0;
    };

    const Part& partOf(const DestinationBytes& destinations);
    int slotOf(const std::string& key);
    void letGo(std::size_t used);

    std::unordered_map<const void*, Part> m_parts;
    std::unordered_map<std::string, int> m_slots;  // placement keys, numbered
    std::vector<std::string> m_keys;               // by slot
    std::size_t m_slotsUsed = 0;                   // by the latest build
    std::vector<int> m_entryAt;  // while a table is placed: its entry by slot, else -1
    std::string m_key;
    uint64_t m_call = 0;
    std::optional<Inputs> m_lastInputs;
    std::shared_ptr<const MapData> m_lastData;
};

// The app that moved the most bytes to the node or arc `id` (a country code or a placement
// key) in `view`; ties go to the smaller id.
std::optional<std::string> busiestAppAt(std::string_view id, const std::vector<AppTraffic>& list,
                                        MapView view);

// Whether any destination moves data now, so the pulses need a running clock.
bool mapNeedsPulseClock(const MapData& data);

}  // namespace tovrel
