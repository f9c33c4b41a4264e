#pragma once

#include <QRectF>

#include <cstdint>
#include <optional>

#include "app/ui/values/latest_place.h"
#include "app/ui/values/tovrel_theme.h"

class QPainter;

namespace tovrel {

// One of a row's two figures: `compactBytes` right-aligned 7 pixels from the box's right edge,
// 11 points, faint when 0; with a place, the latest-send dot at the top right, lit while fresh,
// at its animation value `dotValue`.
struct RowFigure {
    int64_t bytes = 0;
    std::optional<LatestPlace> place;
    bool fresh = false;
    double dotValue = 1;
};

void paintRowFigure(QPainter& painter, const QRectF& box, const RowFigure& figure,
                    const TovrelTheme& theme);

// The latest-send dot alone, a 6-pixel disc centred at `centre`.
void paintLatestDot(QPainter& painter, const QPointF& centre, LatestPlace place, bool lit,
                    double value);

}  // namespace tovrel
