#pragma once

#include <QRectF>

#include <cstddef>
#include <optional>

#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/ui/state/column_fit.h"
#include "app/ui/values/sent_to_chip.h"
#include "app/ui/values/tovrel_theme.h"

class QPainter;

namespace tovrel {

// Everything one app row or operator row draws from. The dot values are the two figures'
// latest-send animations (1 when settled).
struct RowPaint {
    const AppTraffic* record = nullptr;
    const SentToChip* chip = nullptr;  // the record's chip under the view, if it has one
    MapView view = MapView::location;
    ColumnFit fit;
    std::optional<int64_t> feedClockMs;
    double selected = 0;  // 0..1 while the selection fades in or out
    bool selectedNow = false;
    bool hovered = false;
    bool blocked = false;
    bool expandable = false;
    bool expanded = false;
    double sentDotValue = 1;
    double receivedDotValue = 1;
};

// The 44-pixel app row: background and selected bar, chevron, tile, name, meter, figures,
// chip and menu button, and the hairline at its bottom.
void paintAppRow(QPainter& painter, const QRectF& row, const RowPaint& paint,
                 const TovrelTheme& theme);

// The 30-pixel operator row of an expanded app.
void paintOperatorRow(QPainter& painter, const QRectF& row, const RowPaint& paint,
                      const TovrelTheme& theme);

// The "3 more…" row that shows the operators held back.
void paintMoreRow(QPainter& painter, const QRectF& row, std::size_t more, bool hovered,
                  const TovrelTheme& theme);

}  // namespace tovrel
