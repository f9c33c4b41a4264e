#pragma once

#include <QPainter>
#include <memory>
#include <vector>

#include "app/ui/values/map_theme.h"
#include "map/layers/map_layer_painter.h"
#include "map/layers/pulse_clock.h"
#include "map/layers/pulse_sprites.h"
#include "map/map_layout.h"
#include "map/pulse_buffer.h"

namespace tovrel {

// The travelling pulses: data out from the origin to each node, data in back, each direction
// drawn in one batched sprite call. The clock, both buffers and the sprites belong to the map
// view and must outlive the painter. `scale` is the layout-to-screen factor of the view.
class PulsesPainter : public MapLayerPainter {
  public:
    PulsesPainter(ArcList pulseArcs, const PulseClock* clock, bool still, PulseBuffer& outBuffer,
                  PulseBuffer& inBuffer, double scale, std::shared_ptr<const PulseSprites> sprites,
                  const MapTheme& theme);

    // Fills both buffers from the clock's current time, then draws them: in pulses over out.
    void paint(QPainter& painter) const override;
    bool shouldRepaint(const MapLayerPainter& previous) const override;
    // The clock whose every change needs a repaint; none while still.
    const PulseClock* repaintTrigger() const { return m_still ? nullptr : m_clock; }

  private:
    void drawBuffer(QPainter& painter, const PulseBuffer& buffer, const QPixmap& sprite) const;

    ArcList m_arcs;
    const PulseClock* m_clock;
    bool m_still;
    PulseBuffer* m_out;
    PulseBuffer* m_in;
    double m_scale;
    std::shared_ptr<const PulseSprites> m_sprites;
    MapTheme m_theme;
    // Reused by every frame this painter draws.
    mutable std::vector<QPainter::PixmapFragment> m_fragments;
};

}  // namespace tovrel
