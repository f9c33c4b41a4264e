/*
 * Renders the countries into an image once and lets a layer painter draw that image again on later
 * paints. Rendering clips the wanted area to the world, fills it with the ocean colour, then draws
 * the outlines and after them the dots of small countries. All drawing uses layout coordinates,
 * which the painter's transform maps to image pixels. The result is shared as const, and the layer
 * repaints only when it is given a different raster.
 */
#include "map/layers/countries_raster.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <utility>

#include "core/dimensions/eea_countries.h"
#include "map/country_raster_plan.h"
#include "map/layers/map_qt.h"

namespace tovrel {
namespace {

constexpr double kOutlineWidth = 0.6;
constexpr double kDotRadius = 3;
constexpr double kDotReach = 4;  // dots just outside the raster still show their edge

QPainterPath outlineOf(const Country& country, const Mercator& mercator, double scale) {
    QPainterPath path;
    // Under the winding rule, rings that overlap in the same direction stay filled; the default
    // odd-even rule would leave a hole there.
    path.setFillRule(Qt::WindingFill);
    for (const auto ring : country.rings) {
        projectRing(
            ring, mercator, scale, [&path](MapPoint p) { path.moveTo(p.x, p.y); },
            [&path](MapPoint p) { path.lineTo(p.x, p.y); });
        // Closes only the last sub-path. Pieces that projectRing began earlier at the seam stay
        // open: the fill closes them by itself, while the stroke draws no line along the seam.
        path.closeSubpath();
    }
    return path;
}

}  // namespace

std::shared_ptr<const CountriesRaster> CountriesRaster::render(const CountryData& countries,
                                                               const MapRect& wanted,
                                                               const Mercator& mercator,
                                                               const MapTheme& theme, double ratio,
                                                               double scale) {
    auto raster = std::make_shared<CountriesRaster>();
    const MapRect r = wanted.intersected(worldRect(scale));
    raster->rect = r;
    raster->ratio = ratio;
    // The image stays null here, which paint takes as nothing to draw.
    if (r.isEmpty()) return raster;

    // Rounds up so that a fraction of a pixel is still covered: 100.2 at ratio 1.5 is 150.3 and
    // gives 151.
    const int width = static_cast<int>(std::ceil(r.width() * ratio));
    const int height = static_cast<int>(std::ceil(r.height() * ratio));
    // Drawn straight into the image: a recording replayed at once would cost the same again.
    raster->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    raster->image.fill(toQColor(theme.ocean));

    QPainter painter(&raster->image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    // Comes after the scale, so the shift is in layout pixels: with left = -500 and ratio 2, x =
    // -490 lands on image pixel 20.
    painter.translate(-r.left, -r.top);

    const QColor home = toQColor(theme.homeLand);
    const QColor land = toQColor(theme.land);
    QPen outline(toQColor(theme.outline), kOutlineWidth);
    outline.setJoinStyle(Qt::RoundJoin);
    for (const Country& country : countries.countries()) {
        if (country.rings.empty() || !countryTouches(country, r, mercator, scale)) continue;
        const QPainterPath path = outlineOf(country, mercator, scale);
        painter.fillPath(path, isEeaCountry(country.code) ? home : land);
        // Each country is filled and stroked before the next, so a later neighbour's fill can
        // cover part of this outline.
        painter.strokePath(path, outline);
    }

    painter.setPen(Qt::NoPen);
    const MapRect dotArea = r.inflated(kDotReach);
    // A second pass, so that no land drawn later hides a dot. It does not look at the rings, so a
    // small country without an outline still gets its dot.
    for (const Country& country : countries.countries()) {
        if (!country.isSmall) continue;
        const MapPoint p = mercator.toWorld(country.anchorLon, country.anchorLat) * scale;
        if (!dotArea.contains(p)) continue;
        painter.setBrush(isEeaCountry(country.code) ? home : land);
        painter.drawEllipse(toQPointF(p), kDotRadius, kDotRadius);
    }
    painter.end();
    return raster;
}

void CountriesRaster::paint(QPainter& painter) const {
    if (image.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Stretches the image to the layout rectangle, whatever the pixel ratio it was rendered at.
    painter.drawImage(toQRectF(rect), image);
    painter.restore();
}

RasterPainter::RasterPainter(std::shared_ptr<const CountriesRaster> raster)
    : m_raster(std::move(raster)) {}

void RasterPainter::paint(QPainter& painter) const {
    if (m_raster) m_raster->paint(painter);
}

bool RasterPainter::shouldRepaint(const MapLayerPainter& previous) const {
    const auto* old = dynamic_cast<const RasterPainter*>(&previous);
    return old == nullptr || old->m_raster != m_raster;
}

}  // namespace tovrel
