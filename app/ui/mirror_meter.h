#pragma once

#include <QRectF>

#include <cstdint>
#include <vector>

#include "app/ui/values/tovrel_theme.h"

class QPainter;

namespace tovrel {

// The two-sided bar meter of an app row: bytes sent rise in `accentOut`, bytes received hang
// in `accentIn`, one bar per two-second slot, oldest first.
void paintMirrorMeter(QPainter& painter, const QRectF& box, const std::vector<int64_t>& sent,
                      const std::vector<int64_t>& received, const TovrelTheme& theme);

}  // namespace tovrel
