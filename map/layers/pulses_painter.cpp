/*
 * Places pulse sprites along the arcs for the clock's current time. Each paint refills the two
 * shared buffers, one per direction, and converts their packed floats into Qt pixmap fragments
 * drawn in a single call per buffer. The time is read while painting and is not part of the
 * repaint comparison, so movement depends on the repaint trigger.
 */
#include "map/layers/pulses_painter.h"

#include <utility>

namespace tovrel {

PulsesPainter::PulsesPainter(ArcList pulseArcs, const PulseClock* clock, bool still,
                             PulseBuffer& outBuffer, PulseBuffer& inBuffer, double scale,
                             std::shared_ptr<const PulseSprites> sprites, const MapTheme& theme)
    : m_arcs(std::move(pulseArcs)),
      m_clock(clock),
      m_still(still),
      m_out(&outBuffer),
      m_in(&inBuffer),
      m_scale(scale),
      m_sprites(std::move(sprites)),
      m_theme(theme) {}

void PulsesPainter::drawBuffer(QPainter& painter, const PulseBuffer& buffer,
                               const QPixmap& sprite) const {
    const std::size_t count = buffer.count();
    if (count == 0) return;
    // The vector only grows. Entries past `count` may be left from an earlier frame, so the draw
    // call is given `count` and not the vector's size.
    if (m_fragments.size() < count) m_fragments.resize(count);
    const float* t = buffer.transforms().data();
    const float* r = buffer.rects().data();
    for (std::size_t i = 0; i < count; ++i, t += 4, r += 4) {
        const double width = r[2] - r[0];
        // Half the scaled size leads from corner to centre: a sprite 20 wide at scale 0.5 with its
        // left edge at 100 is centred at 105.
        const double height = r[3] - r[1];
        // The buffer gives the sprite's top-left corner; Qt places a fragment by its centre.
        m_fragments[i] = QPainter::PixmapFragment::create(
            QPointF(t[2] + t[0] * width / 2, t[3] + t[0] * height / 2),
            QRectF(r[0], r[1], width, height), t[0], t[0]);
    }
    painter.drawPixmapFragments(m_fragments.data(), static_cast<int>(count), sprite);
}

void PulsesPainter::paint(QPainter& painter) const {
    if (!m_sprites) return;
    const double time = m_clock ? m_clock->seconds() : 0;
    const double ratio = m_sprites->ratio;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The sprite size is passed as a diameter, hence twice the radius. Each buffer must be filled
    // before it is drawn, as it still holds the previous frame.
    m_out->fill(m_arcs, true, m_still, time, 2 * m_theme.outPulseRadius, ratio, m_scale);
    drawBuffer(painter, *m_out, m_sprites->outSprite);
    m_in->fill(m_arcs, false, m_still, time, 2 * m_theme.inPulseRadius, ratio, m_scale);
    drawBuffer(painter, *m_in, m_sprites->inSprite);
    painter.restore();
}

bool PulsesPainter::shouldRepaint(const MapLayerPainter& previous) const {
    const auto* old = dynamic_cast<const PulsesPainter*>(&previous);
    return old == nullptr || old->m_arcs != m_arcs || old->m_still != m_still ||
           old->m_scale != m_scale || old->m_sprites != m_sprites || !(old->m_theme == m_theme) ||
           old->m_clock != m_clock;
}

}  // namespace tovrel
