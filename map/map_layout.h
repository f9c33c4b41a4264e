#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/map_view.h"
#include "app/model/node_kind.h"
#include "map/country_data.h"
#include "map/map_data.h"
#include "map/map_geometry.h"
#include "map/mercator.h"

namespace tovrel {

struct ResolvedNode {
    std::string id;     // the country code, or the destination key during a flip
    MapPoint position;  // layout pixels: world coordinates times the layout scale
    NodeKind kind = NodeKind::foreign;
    std::string label;  // a country code
    int64_t sent = 0;
    int64_t received = 0;
    double outRate = 0;
    double inRate = 0;
    double opacity = 1;  // below 1 while fading during a flip
    bool isOrigin = false;
    bool highlighted = true;  // false only where a selection did not reach

    bool operator==(const ResolvedNode&) const = default;
};

// A quadratic Bézier from the origin through `control` to a node.
struct ResolvedArc {
    std::string id;  // the node's id
    MapPoint from;
    MapPoint control;
    MapPoint to;
    double width = 1;  // 1 to 4, from the node's bytes
    double outRate = 0;
    double inRate = 0;
    bool highlighted = true;

    bool operator==(const ResolvedArc&) const = default;
};

using NodeList = std::shared_ptr<const std::vector<ResolvedNode>>;
// Shared so that painters and the pulse buffers can tell a new list from the same one.
using ArcList = std::shared_ptr<const std::vector<ResolvedArc>>;

// Nodes and arcs for one view, or between two views during a flip.
struct MapLayout {
    NodeList nodes;
    ArcList arcs;
    MapPoint origin;
    bool hasSelection = false;
    ArcList pulseArcs;  // the highlighted arcs under a selection, else `arcs` itself

    // t is the eased flip progress; 0 with toView equal to fromView when no flip runs.
    static MapLayout resolve(const CountryData& countries, const MapData& data, MapView fromView,
                             const Mercator& mercator, MapView toView, double scale, double t);
};

// The arc's stroke width for a node's period bytes: 1 + 3·ln(n/1024 + 1)/ln(2^20), in 1..4.
double arcWidthFor(int64_t bytes);

// The control point: the midpoint lifted north by a quarter of the distance.
MapPoint arcControlPoint(MapPoint from, MapPoint to);

}  // namespace tovrel
