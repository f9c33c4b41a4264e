/*
 * Keeps finished drawings in Qt's application-wide pixmap cache, so a repeated key, size and pixel
 * ratio costs one copy instead of a new drawing.
 */
#include "app/ui/cached_drawing.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

namespace tovrel {

void drawCached(QPainter& p, const QRectF& box, const QString& key,
                const std::function<void(QPainter& painter, const QRectF& box)>& draw) {
    const double ratio = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
    const QSizeF size = box.size();
    const QString fullKey =
        key + QStringLiteral("@%1x%2x%3").arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(fullKey, &pixmap)) {
        // Rounded up so that a fractional size loses no edge: 10.5 wide at ratio 1.5 is 15.75, so
        // 16 device pixels.
        pixmap = QPixmap(static_cast<int>(std::ceil(size.width() * ratio)),
                         static_cast<int>(std::ceil(size.height() * ratio)));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter into(&pixmap);
        draw(into, QRectF(QPointF(0, 0), size));
        into.end();
        QPixmapCache::insert(fullKey, pixmap);
    }
    p.drawPixmap(box.topLeft(), pixmap);
}

}  // namespace tovrel
