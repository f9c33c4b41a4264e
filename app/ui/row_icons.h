#pragma once

#include <QColor>
#include <QRectF>

#include "app/ui/values/process_action.h"

class QPainter;

namespace tovrel {

// The app list's icons, drawn with the painter like the toolbar's so they take theme colours.
enum class RowIcon {
    chevronRight,  // a collapsed app
    chevronDown,   // an expanded app
    wifi,          // the app tile
    padlock,       // a blocked app's tile
    ellipsis,      // the row menu button
};

void paintRowIcon(QPainter& painter, RowIcon icon, const QRectF& box, const QColor& colour);

// The icon of a row menu action: an arrow down in a circle, two sheets, a focus frame, an open
// folder, an arrow through a door, an octagon with a cross, a barred circle, an open padlock.
void paintActionIcon(QPainter& painter, ProcessAction action, const QRectF& box,
                     const QColor& colour);

}  // namespace tovrel
