/*
 * Evaluates points on quadratic curves, turns a traffic rate into a drawing intensity and pulse
 * spacing, and tabulates the curve length for steps of equal t.
 */
#include "map/arc_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovrel {
namespace {

const double kLnQuiet = std::log(512.0);
const double kLnFull = std::log(8388608.0);

}  // namespace

MapPoint ArcGeometry::at(MapPoint from, MapPoint control, MapPoint to, double t) {
    const double u = 1 - t;
    return from * (u * u) + control * (2 * t * u) + to * (t * t);
}

double ArcGeometry::intensity(double rate) {
    // The negated comparison also sends NaN to 0.
    if (!(rate > 512)) return 0;
    return std::clamp((std::log(rate) - kLnQuiet) / (kLnFull - kLnQuiet), 0.0, 1.0);
}

double ArcGeometry::pulseSpacingFor(double rate) {
    if (!(rate > 0)) return std::numeric_limits<double>::infinity();
    // At 65536, halfway between 2^9 and 2^23 on the log scale, the intensity is 0.5 and the
    // spacing 900 - 410 = 490.
    return 900 - 820 * intensity(rate);
}

double ArcGeometry::measure(MapPoint from, MapPoint control, MapPoint to, std::span<float> table,
                            std::size_t offset) {
    table[offset] = 0;
    double sum = 0;
    MapPoint previous = from;
    for (int i = 1; i <= kSegments; ++i) {
        const MapPoint p = at(from, control, to, static_cast<double>(i) / kSegments);
        sum += std::hypot(p.x - previous.x, p.y - previous.y);
        // The sum stays in double, so rounding to float does not build up from entry to entry.
        table[offset + static_cast<std::size_t>(i)] = static_cast<float>(sum);
        previous = p;
    }
    return sum;
}

}  // namespace tovrel
