#pragma once

#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace tovrel {

// Draws `draw` into `box` through a pixmap kept under `key` (the key names everything the
// drawing depends on but its place): the list repaints the same tiles, chips and icons on
// every row every second, and their curves cost more to fill than a pixmap does to copy.
void drawCached(QPainter& painter, const QRectF& box, const QString& key,
                const std::function<void(QPainter& painter, const QRectF& box)>& draw);

}  // namespace tovrel
