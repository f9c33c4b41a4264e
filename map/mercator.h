#pragma once

#include "map/map_geometry.h"

namespace tovrel {

// The map's projection: Mercator centred on 10 degrees east, cut at 75 degrees north and
// south. World x runs from -0.5 (the seam at 170 degrees west) to +0.5, a full turn being 1.0;
// y grows southwards and is 0 on the equator.
class Mercator {
  public:
    static constexpr double kCentralLongitude = 10;
    static constexpr double kLatitudeLimit = 75;

    MapPoint toWorld(double longitude, double latitude) const;

    // The largest |y| that toWorld produces: ln(tan(75·π/360 + π/4)) / (2π).
    static double yMax();

    bool operator==(const Mercator&) const = default;
};

}  // namespace tovrel
