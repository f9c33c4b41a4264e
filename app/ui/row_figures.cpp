/*
 * Paints a row's byte figure and, when it has a place, the dot at its top right corner.
 * paintRowFigure draws the number first and then hands over to paintLatestDot, which draws a
 * changing dot directly and a settled one through a cache.
 */
#include "app/ui/row_figures.h"

#include <QPainter>
#include <QRadialGradient>

#include "app/ui/cached_drawing.h"
#include "app/ui/row_text.h"
#include "app/ui/state/latest_dot_look.h"
#include "app/ui/tovrel_theme_data.h"
#include "app/ui/values/byte_format.h"

namespace tovrel {
namespace {

constexpr double kFigureRightInset = 7;
constexpr double kDotTop = 2;

void drawDot(QPainter& p, const QPointF& centre, const LatestDotLook& look) {
    const double radius = kLatestDotDiameter / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (look.glow) {
        // A box shadow: the colour out to the spread, fading over the blur radius.
        const double inner = radius + look.glowSpread;
        const double outer = inner + look.glowBlur;
        QRadialGradient glow(centre, outer);
        const QColor colour = qColor(look.glowColour);
        QColor clear = colour;
        // The same colour at zero alpha, so the edge fades out without shifting in hue.
        clear.setAlpha(0);
        glow.setColorAt(0, colour);
        // Full colour holds up to this stop: an inner radius of 4 and an outer of 8 put it at 0.5,
        // and the fade fills the rest.
        glow.setColorAt(inner / outer, colour);
        glow.setColorAt(1, clear);
        p.setBrush(glow);
        p.drawEllipse(centre, outer, outer);
    }
    p.setBrush(qColor(look.fill));
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

}  // namespace

void paintLatestDot(QPainter& p, const QPointF& centre, LatestPlace place, bool lit, double value) {
    const LatestDotLook look = latestDotLook(place, lit, value);
    if (value < 1) {
        drawDot(p, centre, look);  // a flash changes every frame
        return;
    }
    // Room for the widest glow of a settled dot.
    const double reach = kLatestDotDiameter / 2 + look.glowSpread + look.glowBlur;
    // The key holds only place and lit, so once value reaches 1 the look must not depend on it any
    // further. The cached picture has its own origin, which puts the dot's centre at (reach,
    // reach).
    drawCached(p, QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach),
               QStringLiteral("latest-dot-%1-%2").arg(static_cast<int>(place)).arg(lit),
               [&look, reach](QPainter& into, const QRectF&) {
                   drawDot(into, QPointF(reach, reach), look);
               });
}

void paintRowFigure(QPainter& p, const QRectF& box, const RowFigure& figure,
                    const TovrelTheme& theme) {
    p.save();
    p.setPen(qColor(figure.bytes == 0 ? theme.textFaint : theme.text));
    // This inner save limits the clip to the number; the dot's glow may spread beyond the box.
    p.save();
    p.setClipRect(box);
    drawRowText(p, box.adjusted(0, 0, -kFigureRightInset, 0), Qt::AlignRight,
                QString::fromStdString(compactBytes(figure.bytes)), RowFont::figure);
    p.restore();
    if (figure.place) {
        const double radius = kLatestDotDiameter / 2;
        paintLatestDot(p, QPointF(box.right() - radius, box.top() + kDotTop + radius),
                       *figure.place, figure.fresh, figure.dotValue);
    }
    p.restore();
}

}  // namespace tovrel
