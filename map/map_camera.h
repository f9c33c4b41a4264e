#pragma once

#include <cstddef>
#include <functional>
#include <ostream>

#include "map/bounds.h"
#include "map/map_geometry.h"
#include "map/mercator.h"

namespace tovrel {

// Which part of the world is on screen: the world point at the middle of the view and the
// view pixels per world unit (the whole world is `scale` pixels wide).
struct MapCamera {
    MapPoint center;
    double scale = 1;

    bool operator==(const MapCamera&) const = default;

    // The view position of the world origin; a world point p is drawn at p·scale + translate.
    MapPoint translate(MapSize size) const;
    MapPoint toWorldPoint(MapPoint viewPoint, MapSize size) const;
    // Same scale, the centre moved so that the view does not run past the world's edges.
    MapCamera clamped(MapSize size) const;
    // The camera that shows `bounds` as large as possible in `size`.
    static MapCamera fit(const Bounds& bounds, MapSize size, const Mercator& mercator);
    MapCamera copyWith(MapPoint newCenter) const { return {newCenter, scale}; }
};

// "MapCamera(center: (x, y), scale: s)".
std::ostream& operator<<(std::ostream& out, const MapCamera& camera);

}  // namespace tovrel

template <>
struct std::hash<tovrel::MapCamera> {
    std::size_t operator()(const tovrel::MapCamera& camera) const noexcept;
};
