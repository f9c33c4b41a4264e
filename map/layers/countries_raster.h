#pragma once

#include <QImage>
#include <memory>

#include "app/ui/values/map_theme.h"
#include "map/country_data.h"
#include "map/layers/map_layer_painter.h"
#include "map/map_geometry.h"
#include "map/mercator.h"

class QPainter;

namespace tovrel {

// The countries, rendered once into an image that the map paints until the view leaves it,
// the zoom settles at another scale or the look changes (see planRaster).
struct CountriesRaster {
    QImage image;  // device pixels
    MapRect rect;  // layout pixels covered
    double ratio = 1;

    // Renders the part of `wanted` (layout pixels at scale S) that lies on the world: the
    // ocean, every country whose box touches it, filled and outlined, then the small
    // countries' dots over them.
    static std::shared_ptr<const CountriesRaster> render(const CountryData& countries,
                                                         const MapRect& wanted,
                                                         const Mercator& mercator,
                                                         const MapTheme& theme, double ratio,
                                                         double scale);

    // Draws the image stretched over `rect`, without smoothing.
    void paint(QPainter& painter) const;
};

// Paints one raster; asks for a repaint only when given another raster.
class RasterPainter : public MapLayerPainter {
  public:
    explicit RasterPainter(std::shared_ptr<const CountriesRaster> raster);

    void paint(QPainter& painter) const override;
    bool shouldRepaint(const MapLayerPainter& previous) const override;

  private:
    std::shared_ptr<const CountriesRaster> m_raster;
};

}  // namespace tovrel
