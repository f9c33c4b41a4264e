#pragma once

#include <optional>
#include <string>
#include <vector>

#include "map/map_geometry.h"
#include "map/map_layout.h"

namespace tovrel {

// The node whose centre is nearest to `point` (layout pixels) and closer than 12; the earlier
// node wins a tie. The origin node can be hit too.
std::optional<std::string> hitNode(const std::vector<ResolvedNode>& nodes, MapPoint point);

// The arc whose 24-segment polyline passes nearest to `point` and within 10 layout pixels; the
// earlier arc wins a tie.
std::optional<std::string> hitArc(const std::vector<ResolvedArc>& arcs, MapPoint point);

}  // namespace tovrel
