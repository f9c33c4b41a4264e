#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>

#include "app/ui/values/argb.h"
#include "app/ui/values/map_theme.h"
#include "map/map_geometry.h"

namespace tovrel {

inline QColor toQColor(Argb argb) { return QColor::fromRgba(argb); }
// The colour with its alpha multiplied by `factor`.
inline QColor withOpacity(Argb argb, double factor) {
    QColor colour = QColor::fromRgba(argb);
    colour.setAlphaF(static_cast<float>(colour.alphaF() * factor));
    return colour;
}
inline QPointF toQPointF(MapPoint p) { return {p.x, p.y}; }
inline QRectF toQRectF(const MapRect& r) {
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// The label font; its size is in logical pixels, as the theme's sizes are everywhere.
QFont mapLabelFont(const MapLabelStyle& style);

}  // namespace tovrel
