#pragma once

#include <cstddef>
#include <span>

#include "map/map_geometry.h"

namespace tovrel {

// Geometry of the map's arcs: quadratic Béziers B(t) = from·(1−t)² + control·2t(1−t) + to·t².
struct ArcGeometry {
    static constexpr int kSegments = 24;  // polyline segments for lengths and hit tests
    static constexpr std::size_t kTableSize = kSegments + 1;

    static MapPoint at(MapPoint from, MapPoint control, MapPoint to, double t);
    // 0 at 512 bytes per second and below, 1 at 8 MiB per second and above, logarithmic between.
    static double intensity(double rate);
    // Screen pixels between pulses: 900 for a quiet arc down to 80; infinite for no traffic.
    static double pulseSpacingFor(double rate);
    // Fills table[offset .. offset + 24] with the cumulative polyline length at t = i/24 and
    // returns the total.
    static double measure(MapPoint from, MapPoint control, MapPoint to, std::span<float> table,
                          std::size_t offset);
};

}  // namespace tovrel
