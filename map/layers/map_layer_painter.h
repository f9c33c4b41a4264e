#pragma once

class QPainter;

namespace tovrel {

// One layer of the map, drawn in layout pixels under the transform the map view sets. A painter
// is rebuilt with every layout and compared with the one it replaces, so the layer is redrawn
// only when what it shows changed.
class MapLayerPainter {
  public:
    virtual ~MapLayerPainter() = default;

    virtual void paint(QPainter& painter) const = 0;
    // True when this painter draws something other than `previous`; always true against a
    // painter of another kind.
    virtual bool shouldRepaint(const MapLayerPainter& previous) const = 0;
};

}  // namespace tovrel
