#pragma once

#include <QRect>
#include <QRectF>

#include <cmath>

namespace tovrel {

// A rectangle of a pane's layout, in the pane's own logical pixels.
struct PaneBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    QRectF rectF() const { return {x, y, width, height}; }
    QRect rect() const {
        const int left = static_cast<int>(std::round(x));
        const int top = static_cast<int>(std::round(y));
        return {left, top, static_cast<int>(std::round(right())) - left,
                static_cast<int>(std::round(bottom())) - top};
    }
    bool operator==(const PaneBox&) const = default;
};

}  // namespace tovrel
