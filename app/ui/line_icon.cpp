/*
 * Draws each icon from fixed coordinates in a 24 by 24 square, which paintLineIcon() first centres
 * in the target box and scales to its smaller side. The painter's state is saved before and
 * restored after, so transform, pen and brush do not leak to the caller.
 */
#include "app/ui/line_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace tovrel {
namespace {

// Paths are drawn in a 24 x 24 box and scaled.
constexpr double kGrid = 24;

void gear(QPainter& p) {
    QPainterPath teeth;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 2; ++i) {
        // Alternate outer and inner radii, each spanning a short arc.
        const double r = (i % 2 == 0) ? 10.0 : 7.6;
        for (int k = 0; k < 2; ++k) {
            // Each of the 16 steps covers 22.5 degrees, and its two points lie at 18 and 82
            // percent of it: 4.05 and 18.45 degrees for the first. The gap to the next step, at
            // 26.55, becomes the slanted side of a tooth.
            const double angle = (i + (k == 0 ? 0.18 : 0.82)) * M_PI / kTeeth;
            const QPointF point(12 + r * std::cos(angle), 12 + r * std::sin(angle));
            if (i == 0 && k == 0) {
                teeth.moveTo(point);
            } else {
                teeth.lineTo(point);
            }
        }
    }
    teeth.closeSubpath();
    p.drawPath(teeth);
    p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
}

}  // namespace

void paintLineIcon(QPainter& p, LineIcon icon, const QRectF& box, const QColor& colour) {
    const double size = std::min(box.width(), box.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the corner of the centred square. A box of 40 by 20 gives size 20 and
    // leaves 10 free on either side.
    p.translate(box.center().x() - size / 2, box.center().y() - size / 2);
    p.scale(size / kGrid, size / kGrid);
    // The width is in grid units and scales with the icon: 2.0 becomes 1 pixel at size 12. The
    // painter keeps a copy of the pen, so a case that changes the width must set the pen again.
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
        case LineIcon::gear:
            pen.setWidthF(1.8);
            p.setPen(pen);
            gear(p);
            break;
        case LineIcon::filter:
            // The lines are 18, 11 and 4 units long, each centred on x = 12.
            p.drawLine(QPointF(3, 6.5), QPointF(21, 6.5));
            p.drawLine(QPointF(6.5, 12), QPointF(17.5, 12));
            p.drawLine(QPointF(10, 17.5), QPointF(14, 17.5));
            break;
        case LineIcon::magnifier:
            pen.setWidthF(2.4);
            p.setPen(pen);
            p.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
            // The handle starts about 7.1 from the ring's centre, inside the ring's stroke, which
            // reaches 7.7, so no gap shows.
            p.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
            break;
        case LineIcon::cross:
            pen.setWidthF(2.2);
            p.setPen(pen);
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case LineIcon::target:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            // The ring needs the pen and an empty brush, so it is drawn first. Without a pen the
            // dot keeps its radius of 3.5; a stroke would add 1.
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
            break;
        case LineIcon::check: {
            pen.setWidthF(2.4);
            p.setPen(pen);
            // A single path, so the corner gets the pen's round join and a translucent colour is
            // not laid down twice there.
            QPainterPath mark;
            mark.moveTo(4.5, 12.5);
            mark.lineTo(9.5, 17.5);
            mark.lineTo(19.5, 6.5);
            p.drawPath(mark);
            break;
        }
    }
    p.restore();
}

}  // namespace tovrel
