/*
 * Draws the outgoing and incoming pulse images for a theme at a given pixel ratio. Both start from
 * a transparent square, are painted in logical units under a scale by the ratio, and become
 * pixmaps that are bundled with that ratio.
 */
#include "map/layers/pulse_sprites.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "map/layers/map_qt.h"

namespace tovrel {
namespace {

// The side is rounded up so the circle is not cut off: radius 4.5 at ratio 1.5 needs 13.5 pixels
// and gets 14.
QImage blank(double radius, double ratio) {
    const int side = static_cast<int>(std::ceil(2 * radius * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

QPixmap outSpriteFor(const MapTheme& theme, double ratio) {
    const double r = theme.outPulseRadius;
    QImage image = blank(r, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    const QPointF centre(r, r);
    QRadialGradient halo(centre, r);
    // The halo fades from 0.55 alpha at the centre to nothing at the rim, which leaves no visible
    // edge.
    halo.setColorAt(0, withOpacity(theme.outColor, 0.55));
    halo.setColorAt(1, withOpacity(theme.outColor, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(centre, r, r);
    painter.setBrush(toQColor(theme.outColor));
    painter.drawEllipse(centre, r / 2, r / 2);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap inSpriteFor(const MapTheme& theme, double ratio) {
    const double r = theme.inPulseRadius;
    QImage image = blank(r, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(theme.inColor));
    // The dot fills only half the square's width; the rest stays transparent.
    painter.drawEllipse(QPointF(r, r), r / 2, r / 2);
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

std::shared_ptr<const PulseSprites> PulseSprites::build(const MapTheme& theme, double ratio) {
    auto sprites = std::make_shared<PulseSprites>();
    sprites->outSprite = outSpriteFor(theme, ratio);
    sprites->inSprite = inSpriteFor(theme, ratio);
    sprites->ratio = ratio;
    return sprites;
}

}  // namespace tovrel
