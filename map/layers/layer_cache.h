#pragma once

#include <QImage>
#include <QSize>
#include <QTransform>
#include <memory>

#include "map/layers/map_layer_painter.h"

class QPainter;

namespace tovrel {

// A map layer kept as a view-sized image, so that a frame that only moves the pulses costs one
// image blit for it. The image is redrawn when the painter asks for it against the one it
// replaces, or when the view's transform, size or pixel ratio changed.
class LayerCache {
  public:
    // Draws `painter`'s layer through `transform` (layout pixels to view pixels) into `target`.
    // True when the layer had to be redrawn.
    bool paint(QPainter& target, std::shared_ptr<const MapLayerPainter> painter,
               const QTransform& transform, QSize viewSize, double ratio);

    // Forgets the image, e.g. when the view is hidden.
    void release();

  private:
    QImage m_image;
    std::shared_ptr<const MapLayerPainter> m_painter;
    QTransform m_transform;
    QSize m_size;
    double m_ratio = 0;
};

}  // namespace tovrel
