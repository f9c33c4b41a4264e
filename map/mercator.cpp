#include "map/mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrel {
namespace {

double projectLatitude(double latitude) {
    const double clamped =
        std::clamp(latitude, -Mercator::kLatitudeLimit, Mercator::kLatitudeLimit);
    return -std::log(std::tan(clamped * std::numbers::pi / 360 + std::numbers::pi / 4)) /
           (2 * std::numbers::pi);
}

}  // namespace

MapPoint Mercator::toWorld(double longitude, double latitude) const {
    double x = longitude - kCentralLongitude;
    // Bounded: a wild longitude (NaN, huge) must not spin here; fmod brings it near first.
    if (std::abs(x) > 540) x = std::fmod(x, 360.0);
    while (x > 180) x -= 360;
    while (x < -180) x += 360;
    return {x / 360, projectLatitude(latitude)};
}

double Mercator::yMax() {
    static const double value = -projectLatitude(kLatitudeLimit);
    return value;
}

}  // namespace tovrel
