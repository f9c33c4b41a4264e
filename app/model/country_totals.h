#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/model/node_kind.h"

namespace tovrel {

// One country group of the map's data, as the map's grouping step produces it: the map draws it
// as a node and the country table shows it as a row.
struct CountryTotals {
    std::string code;
    NodeKind kind = NodeKind::foreign;
    int64_t sent = 0;  // bytes in the period on screen
    int64_t received = 0;
    double outRate = 0.0;  // bytes per second in the live five-second window
    double inRate = 0.0;
    std::vector<std::string> apps;  // distinct app ids, first seen first
    bool highlighted = true;        // false when a selection is active and did not reach it

    bool operator==(const CountryTotals&) const = default;
};

}  // namespace tovrel
