/*
 * Decides whether an already rendered country raster can serve the current view, and if not, which
 * area a new one should cover. The plan works in layout pixels: it fixes a scale first, converts
 * the view to that scale, then adds a margin so that small pans stay inside the raster. A separate
 * box test lets the renderer pass over countries that cannot appear.
 */
#include "map/country_raster_plan.h"

#include <algorithm>

namespace tovrel {
namespace {

constexpr double kMarginShare = 0.45;
constexpr double kMinMargin = 64;
constexpr double kMaxMargin = 4096;

}  // namespace

MapRect worldRect(double scale) {
    const double h = Mercator::yMax() * scale;
    return {-0.5 * scale, -h, 0.5 * scale, h};
}

RasterPlan planRaster(const std::optional<RasterKey>& current, bool cameraAnimating,
                      const MapCamera& camera, MapSize view, double ratio, const MapTheme& theme) {
    RasterPlan plan;
    plan.scale = cameraAnimating && current && current->scale != 0 ? current->scale : camera.scale;
    // Only guards the divisions below against a zero camera scale.
    const double cameraScale = camera.scale == 0 ? 1 : camera.scale;
    // With a kept scale of 1000 and a camera at 2000, a view 800 wide shows 400 layout pixels.
    const double width = view.width * plan.scale / cameraScale;
    const double height = view.height * plan.scale / cameraScale;
    const MapPoint centre = camera.center * plan.scale;
    plan.visible = {centre.x - width / 2, centre.y - height / 2, centre.x + width / 2,
                    centre.y + height / 2};
    const double margin =
        std::clamp(kMarginShare * std::max(width, height), kMinMargin, kMaxMargin);
    plan.wanted = plan.visible.inflated(margin);
    plan.keep = current && current->scale == plan.scale && current->theme == theme &&
                current->ratio == ratio &&
                current->rect.contains({plan.visible.left, plan.visible.top}) &&
                current->rect.contains({plan.visible.right, plan.visible.bottom});
    return plan;
}

bool countryTouches(const Country& country, const MapRect& rect, const Mercator& mercator,
                    double scale) {
    if (country.maxLon - country.minLon >= 360) return true;
    // World y grows downwards, so the greatest latitude gives the top corner.
    const MapPoint a = mercator.toWorld(country.minLon, country.maxLat) * scale;
    const MapPoint b = mercator.toWorld(country.maxLon, country.minLat) * scale;
    if (b.x < a.x) return true;
    if (b.x <= rect.left || a.x >= rect.right) return false;
    return b.y > rect.top && a.y < rect.bottom;
}

}  // namespace tovrel
