#pragma once

#include <QRectF>

#include "app/ui/values/sent_to_chip.h"
#include "app/ui/values/tovrel_theme.h"

class QPainter;

namespace tovrel {

// The sent-to chip: 80 × 24, fully rounded, fill and border by kind, the label centred in
// 12-point semi-bold `chipText`, clipped to the chip.
void paintSentToChip(QPainter& painter, const QRectF& box, const SentToChip& chip,
                     const TovrelTheme& theme);

}  // namespace tovrel
