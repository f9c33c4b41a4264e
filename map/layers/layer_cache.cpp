/*
 * Renders a layer into an off-screen image when something it depends on changed, and otherwise
 * only blits the image kept from before.
 */
#include "map/layers/layer_cache.h"

#include <QPainter>
#include <cmath>
#include <utility>

namespace tovrel {

bool LayerCache::paint(QPainter& target, std::shared_ptr<const MapLayerPainter> painter,
                       const QTransform& transform, QSize viewSize, double ratio) {
    if (!painter) return false;
    // The null checks come first because the last painter is dereferenced after them.
    const bool redraw = m_image.isNull() || !m_painter || painter->shouldRepaint(*m_painter) ||
                        transform != m_transform || viewSize != m_size || ratio != m_ratio;
    if (redraw) {
        // Rounded up so that a fractional edge is still covered: 801 wide at ratio 1.5 is 1201.5,
        // so 1202 pixels.
        const QSize pixels(static_cast<int>(std::ceil(viewSize.width() * ratio)),
                           static_cast<int>(std::ceil(viewSize.height() * ratio)));
        if (m_image.size() != pixels) {
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        }
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter layer(&m_image);
        layer.setTransform(transform);
        painter->paint(layer);
        layer.end();
        m_transform = transform;
        m_size = viewSize;
        m_ratio = ratio;
    }
    // Kept even without a redraw, so the next comparison is against the latest painter.
    m_painter = std::move(painter);
    target.drawImage(QPointF(0, 0), m_image);
    return redraw;
}

void LayerCache::release() {
    m_image = QImage();
    m_painter.reset();
}

}  // namespace tovrel
