/*
 * Shapes and paints the body of a pop-up menu. shapeMenuPopup sizes the widget and returns the
 * margin it left around the body, and paintMenuBody needs that same margin to draw a shadow that
 * fits. With a margin of 0 the shadow loop does not run and only the body is drawn.
 */
#include "app/ui/menu_surface.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <cmath>

#include "app/ui/tovrel_theme_data.h"
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {

bool menuCanBeTranslucent() { return QGuiApplication::platformName() != QLatin1String("xcb"); }

int shapeMenuPopup(QWidget& popup, int width, int bodyHeight) {
    const int margin = menuCanBeTranslucent() ? kMenuShadowMargin : 0;
    popup.setFixedSize(width + 2 * margin, bodyHeight + 2 * margin);
    // A body of 200 x 100 with the 12-pixel margin gives a 224 x 124 window; without a margin the
    // body fills the window and the mask rounds its corners.
    if (margin > 0) {
        popup.setAttribute(Qt::WA_TranslucentBackground);
    } else {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, width, bodyHeight), kMenuRadius, kMenuRadius);
        popup.setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    return margin;
}

void paintMenuBody(QPainter& p, const QRectF& body, int margin, const TovrelTheme& theme) {
    // Rings of falling opacity around the body, heavier below.
    for (int i = margin; i > 0; --i) {
        const double spread = i;
        // Alpha rises towards the body: with margin 12 it is 0 for the outermost ring and 11 for
        // the innermost. The rings overlap, so their shades add up.
        QColor shade(0, 0, 0, static_cast<int>(36.0 * (1.0 - spread / (margin + 1)) / 3));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        // At spread 12 the ring reaches 6 pixels sideways, 4 up and 12 down, which just stays
        // within the margin.
        p.drawRoundedRect(body.adjusted(-spread / 2, -spread / 3, spread / 2, spread),
                          kMenuRadius + spread / 2, kMenuRadius + spread / 2);
    }
    p.setPen(QPen(qColor(theme.controlBorder), 1));
    p.setBrush(qColor(theme.controlFill));
    // The half-pixel inset puts the one-pixel border on pixel centres, inside the body.
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), kMenuRadius, kMenuRadius);
}

}  // namespace tovrel
