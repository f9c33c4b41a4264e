/*
 * Paints the bars that mirrorMeterBars computes from the two series and the box's size, adding the
 * box's corner to each bar's position.
 */
#include "app/ui/mirror_meter.h"

#include <QPainter>

#include "app/ui/state/mirror_meter_bars.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {

void paintMirrorMeter(QPainter& p, const QRectF& box, const std::vector<int64_t>& sent,
                      const std::vector<int64_t>& received, const TovrelTheme& theme) {
    const auto bars = mirrorMeterBars(sent, received, box.width(), box.height());
    if (bars.empty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const MeterBar& bar : bars) {
        p.setBrush(qColor(bar.out ? theme.accentOut : theme.accentIn));
        // The radius is capped at half the bar's height: a bar 1 high gets 0.5, one 6 high gets 1.
        const double radius = std::min(1.0, bar.box.height / 2);
        p.drawRoundedRect(
            QRectF(box.x() + bar.box.x, box.y() + bar.box.y, bar.box.width, bar.box.height), radius,
            radius);
    }
    p.restore();
}

}  // namespace tovrel
