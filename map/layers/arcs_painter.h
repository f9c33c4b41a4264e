#pragma once

#include "app/ui/values/map_theme.h"
#include "map/layers/map_layer_painter.h"
#include "map/map_layout.h"

namespace tovrel {

// Every arc from the origin to the nodes. Arcs fall into stroke classes (rounded width and
// highlight); each class has one pen, and each arc is stroked on its own: Qt's raster engine
// strokes many small paths far faster than one path of many sub-paths.
class ArcsPainter : public MapLayerPainter {
  public:
    ArcsPainter(ArcList arcs, const MapTheme& theme, bool hasSelection);

    void paint(QPainter& painter) const override;
    bool shouldRepaint(const MapLayerPainter& previous) const override;

    struct StrokeClass {
        int width = 1;  // the arc width rounded, 1 to 4
        bool highlighted = true;
        bool operator==(const StrokeClass&) const = default;
    };
    static StrokeClass classOf(const ResolvedArc& arc);
    // Thick (w + 2.5) for the selection's arcs, thin (w / 2) otherwise.
    static double penWidth(StrokeClass strokeClass, bool hasSelection);
    static Argb penColour(StrokeClass strokeClass, bool hasSelection, const MapTheme& theme);

  private:
    ArcList m_arcs;
    MapTheme m_theme;
    bool m_hasSelection;
};

}  // namespace tovrel
