#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tovrel {

// The toolbar's outlined icons, drawn with the painter so they take any theme colour and stay
// sharp at every scale.
enum class LineIcon {
    gear,       // settings
    filter,     // three lines of falling length
    magnifier,  // search
    cross,      // clear, dismiss
    target,     // a ring around a dot
    check,      // a check mark
};

// Draws `icon` centred in `box` (its size is the smaller side of `box`) in `colour`.
void paintLineIcon(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& colour);

}  // namespace tovrel
