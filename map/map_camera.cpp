/*
 * Converts between view pixels and world units, keeps the view inside the world and finds the
 * camera that frames a box.
 */
#include "map/map_camera.h"

#include <algorithm>

namespace tovrel {

MapPoint MapCamera::translate(MapSize size) const {
    return MapPoint{size.width / 2, size.height / 2} - center * scale;
}

// The inverse of the drawing transform: at scale 1000, a point 100 pixels right of the middle lies
// 0.1 world units east of the centre.
MapPoint MapCamera::toWorldPoint(MapPoint viewPoint, MapSize size) const {
    return (viewPoint - MapPoint{size.width / 2, size.height / 2}) / scale + center;
}

MapCamera MapCamera::clamped(MapSize size) const {
    const double h = Mercator::yMax();
    MapPoint c = center;
    const double hw = size.width / 2 / scale;
    // At scale 1000 an 800-pixel view has half-width 0.4, so the centre stays within ±0.1. A view
    // wider than the world is centred, which also keeps the clamp's limits in order.
    c.x = hw >= 0.5 ? 0 : std::clamp(c.x, hw - 0.5, 0.5 - hw);
    const double hh = size.height / 2 / scale;
    c.y = hh >= h ? 0 : std::clamp(c.y, -h + hh, h - hh);
    return {c, scale};
}

MapCamera MapCamera::fit(const Bounds& bounds, MapSize size, const Mercator& mercator) {
    const MapPoint a = mercator.toWorld(bounds.west, bounds.north);
    const MapPoint b = mercator.toWorld(bounds.east, bounds.south);
    double w = b.x - a.x;
    // From 0.4 east to -0.4 gives -0.8, and adding one world width makes it 0.2.
    if (w <= 0) w += 1;  // the box crosses the seam
    const double height = b.y - a.y;
    return {{a.x + w / 2, a.y + height / 2}, std::min(size.width / w, size.height / height)};
}

std::ostream& operator<<(std::ostream& out, const MapCamera& camera) {
    return out << "MapCamera(center: (" << camera.center.x << ", " << camera.center.y
               << "), scale: " << camera.scale << ")";
}

}  // namespace tovrel

std::size_t std::hash<tovrel::MapCamera>::operator()(const tovrel::MapCamera& c) const noexcept {
    const std::hash<double> h;
    // Adding 0.0 turns -0.0 into +0.0; the two compare equal and so must hash alike.
    std::size_t seed = h(c.center.x + 0.0);
    for (const double v : {c.center.y, c.scale}) {
        seed ^= h(v + 0.0) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
