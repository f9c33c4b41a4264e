#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/country_totals.h"
#include "app/model/map_view.h"
#include "map/map_data.h"

namespace tovrel {

// Whether a country code can be placed; the map asks CountryData for an anchor.
using AnchorTest = std::function<bool(const std::string& code)>;

struct CountryGroups {
    std::vector<CountryTotals> groups;      // first appearance of each code first
    std::vector<MapDestination> ungrouped;  // off-map, no code in the view, or no anchor
};

// The destinations of `data` grouped by their country in `view`. With a selection, a group's
// figures are those of the members the selection reached, when it reached any.
CountryGroups groupByCountry(const MapData& data, MapView view, const AnchorTest& hasAnchor);

// `code` classed as the map classes nodes: home, EEA or foreign.
NodeKind nodeKindOf(const std::string& code, const MapData& data);

}  // namespace tovrel
