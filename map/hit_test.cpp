/*
 * Finds the node or arc under a point by scanning the whole list and keeping the nearest
 * candidate. Nodes are measured by their centre, arcs by the straight segments that approximate
 * their curve.
 */
#include "map/hit_test.h"

#include <algorithm>
#include <cmath>

#include "map/arc_geometry.h"

namespace tovrel {
namespace {

constexpr double kNodeReach = 12;
// The square of 10, because arc distances are compared squared, which saves a root per segment.
constexpr double kArcReachSquared = 100;

double squaredDistanceToSegment(MapPoint p, MapPoint a, MapPoint b) {
    const MapPoint ab = b - a;
    const double length2 = ab.x * ab.x + ab.y * ab.y;
    double t = 0;
    // Clamping keeps the nearest point on the segment: from (0,0) to (10,0), the point (15,3)
    // gives t = 1.5, cut to 1, and a squared distance of 25 + 9 = 34. A segment of no length keeps
    // t = 0 and measures to a.
    if (length2 > 0) t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.0, 1.0);
    const MapPoint nearest = a + ab * t;
    const double dx = p.x - nearest.x;
    const double dy = p.y - nearest.y;
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<std::string> hitNode(const std::vector<ResolvedNode>& nodes, MapPoint point) {
    const ResolvedNode* best = nullptr;
    // Starting at the reach makes it the limit as well: a node exactly 12 away is not hit.
    double bestDistance = kNodeReach;
    for (const ResolvedNode& node : nodes) {
        const double d = std::hypot(node.position.x - point.x, node.position.y - point.y);
        if (d < bestDistance) {
            best = &node;
            bestDistance = d;
        }
    }
    return best ? std::optional(best->id) : std::nullopt;
}

std::optional<std::string> hitArc(const std::vector<ResolvedArc>& arcs, MapPoint point) {
    const ResolvedArc* best = nullptr;
    double bestDistance = kArcReachSquared;
    for (const ResolvedArc& arc : arcs) {
        MapPoint previous = arc.from;
        for (int i = 1; i <= ArcGeometry::kSegments; ++i) {
            const MapPoint next = ArcGeometry::at(arc.from, arc.control, arc.to,
                                                  static_cast<double>(i) / ArcGeometry::kSegments);
            const double d = squaredDistanceToSegment(point, previous, next);
            if (d < bestDistance) {
                best = &arc;
                bestDistance = d;
            }
            previous = next;
        }
    }
    return best ? std::optional(best->id) : std::nullopt;
}

}  // namespace tovrel
