/*
 * Paints the history bars in one pass from a geometry computed afresh on each call. paint() lends
 * its font metrics to the layout, so the labels are measured with the font that later draws them,
 * and then works from back to front: period line, shade, base line, bars, labels. The painter
 * object holds only references, so the inputs and the theme must stay alive until paint() returns.
 */
#include "app/ui/history_bars_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "app/ui/state/history_bars_geometry.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

constexpr double kDimmed = 0.28;
constexpr double kHomeShare = 0.34;

// A bar whose two corners away from the base line are rounded; `up` grows it upwards.
QPainterPath barPath(double x, double baseY, double width, double length, double radius, bool up) {
    // The radius is cut to half the width, so the two corners cannot overlap, and to the length,
    // so they cannot cross the base line: width 6, length 2 and radius 3 give 2.
    const double r = std::min({radius, width / 2, length});
    const double tip = up ? baseY - length : baseY + length;
    // Points from the tip back to the base. With baseY 50, length 20 and r 3, an upward bar has
    // its tip at 30 and starts its corners at 33; a downward one has them at 70 and 67.
    const double towardsBase = up ? r : -r;
    QPainterPath path;
    path.moveTo(x, baseY);
    path.lineTo(x, tip + towardsBase);
    path.quadTo(x, tip, x + r, tip);
    path.lineTo(x + width - r, tip);
    path.quadTo(x + width, tip, x + width, tip + towardsBase);
    path.lineTo(x + width, baseY);
    path.closeSubpath();
    return path;
}

// Scales the colour's own alpha rather than replacing it, so a theme colour that is already
// translucent stays in proportion.
QColor withOpacity(Argb argb, double opacity) {
    QColor colour = qColor(argb);
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

}  // namespace

void HistoryBarsPainter::paint(QPainter& p, QSizeF size) const {
    if (m_inputs.days.empty()) return;
    const QFont labelFont = themeFont(10);
    const QFontMetricsF metrics(labelFont);
    const BarsGeometry g =
        layoutHistoryBars(m_inputs.days, size.width(), size.height(), m_inputs.shaded,
                          m_inputs.periodSpan, [&](const std::string& text) {
                              return metrics.horizontalAdvance(QString::fromStdString(text));
                          });
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    if (g.periodLine) {
        p.setPen(QPen(qColor(m_theme.textFaint), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(g.periodLine->x1, g.periodLine->y),
                   QPointF(g.periodLine->x2, g.periodLine->y));
    }
    if (g.shade) {
        p.fillRect(QRectF(g.shade->x1, 0, g.shade->x2 - g.shade->x1, g.shadeBottom),
                   qColor(m_theme.selectionShade));
    }
    // Rounded down to a whole row, 57.5 to 57, because antialiasing would otherwise spread the
    // line over two rows.
    p.fillRect(QRectF(0, std::floor(g.baseY), size.width(), 1), qColor(m_theme.hairline));

    // Without this, the pen left from the period line would outline the bars.
    p.setPen(Qt::NoPen);
    for (const DayBars& day : g.days) {
        const double opacity = day.dimmed ? kDimmed : 1.0;
        const auto draw = [&](double length, double home, Argb colour, bool up) {
            if (length <= 0) return;
            p.setBrush(withOpacity(colour, opacity));
            p.drawPath(barPath(day.x, g.baseY, g.barWidth, length, g.cornerRadius, up));
            if (home <= 0) return;
            // The home part starts at the base line in both directions. A rectangle grows
            // downwards from its top, so only the upward bar has to move the top up by `home`.
            const double top = up ? g.baseY - home : g.baseY;
            p.fillRect(QRectF(day.x, top, g.barWidth, home),
                       withOpacity(colour, opacity * kHomeShare));
        };
        draw(day.sent, day.homeSent, m_theme.accentOut, true);
        draw(day.received, day.homeReceived, m_theme.accentIn, false);
    }

    p.setFont(labelFont);
    p.setPen(qColor(m_theme.textFaint));
    for (const BarsLabel& label : g.labels) {
        const QString text = QString::fromStdString(label.text);
        // drawText() takes the baseline at a point, so the ascent is added to get from the label's
        // top to it.
        p.drawText(QPointF(label.x, g.labelTop + metrics.ascent()), text);
    }
    p.restore();
}

}  // namespace tovrel
