#pragma once

#include <cmath>
#include <optional>
#include <span>

#include "app/ui/values/map_theme.h"
#include "map/country_data.h"
#include "map/map_camera.h"
#include "map/map_geometry.h"
#include "map/mercator.h"

namespace tovrel {

// What the current country raster was rendered for.
struct RasterKey {
    double scale = 0;  // the layout scale S
    MapTheme theme;
    double ratio = 1;  // device pixel ratio
    MapRect rect;      // layout pixels covered
};

// The re-render decision of one build of the map view.
struct RasterPlan {
    double scale = 0;   // S for the layout and, when rendering, the new raster
    MapRect visible;    // layout pixels on screen
    MapRect wanted;     // what a new raster covers, before clipping to the world
    bool keep = false;  // the current raster serves
};

// While the camera animates an existing raster's S is kept, so zooming only scales the layers;
// otherwise S follows the camera. A raster is kept while it has the same S, theme and pixel
// ratio and holds the visible rectangle's top-left and bottom-right corners.
RasterPlan planRaster(const std::optional<RasterKey>& current, bool cameraAnimating,
                      const MapCamera& camera, MapSize view, double ratio, const MapTheme& theme);

// Whether a country's box can reach `rect` (layout pixels at scale S). A box that crosses the
// seam or spans the whole turn always can.
bool countryTouches(const Country& country, const MapRect& rect, const Mercator& mercator,
                    double scale);

// The world in layout pixels: x from −S/2 to S/2, y from −yMax·S to yMax·S.
MapRect worldRect(double scale);

// Projects one ring for drawing: calls start(p) for the first point and for a point whose x
// jumps by more than half the world from the previous one (an outline crossing the seam),
// and line(p) for every other point; the caller closes the last sub-path.
template <typename Start, typename Line>
void projectRing(std::span<const float> ring, const Mercator& mercator, double scale, Start&& start,
                 Line&& line) {
    double previousX = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); i += 2) {
        const MapPoint p = mercator.toWorld(ring[i], ring[i + 1]) * scale;
        if (i == 0 || std::abs(p.x - previousX) > 0.5 * scale) {
            start(p);
        } else {
            line(p);
        }
        previousX = p.x;
    }
}

}  // namespace tovrel
