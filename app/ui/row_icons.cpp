/*
 * Draws the row and menu-action icons from fixed points on a 24-unit grid. Both public functions
 * give drawCached a key and a callback; the callback sets up the painter with begin, strokes or
 * fills one icon and restores the painter. The save in begin and the restore at the end of each
 * drawing function form a pair, so the changed pen, brush and transform do not reach later
 * painting. Both icon sets share one padlock shape, shut for a row and open for the unblock
 * action.
 */
#include "app/ui/row_icons.h"

#include "app/ui/cached_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace tovrel {
namespace {

// Paths are drawn in a 24 × 24 box and scaled.
constexpr double kGrid = 24;

// Sets up the painter for a 24-grid drawing in `box` with a round 2-unit pen.
QPen begin(QPainter& p, const QRectF& box, const QColor& colour) {
    // The shorter side sets the size, so the icon stays square and centred in an oblong box. A 30
    // × 15 box gives size 15 and scale 0.625: the icon starts 7.5 from the left, and the 2-unit
    // pen comes out 1.25 wide.
    const double size = std::min(box.width(), box.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Moving comes before scaling because the offset is in the box's units; the other way round it
    // would be scaled as well.
    p.translate(box.center().x() - size / 2, box.center().y() - size / 2);
    p.scale(size / kGrid, size / kGrid);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    return pen;
}

// Relies on begin for its pen and scale. The left leg of the shackle rises from the body at (8,
// 11) to where the arc starts, at (8, 7.5).
void padlock(QPainter& p, bool open) {
    p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 7.5);
    // Closed, the shackle comes back down into the body; open, it stops short on the right.
    shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, open ? -150 : -180);
    // The closed arc ends at (16, 7.5), 3.5 units above the body, so this leg joins them. The open
    // arc stops 30 degrees earlier, near (15.5, 5.5), and stays loose.
    if (!open) shackle.lineTo(16, 11);
    p.drawPath(shackle);
}

void drawRowIcon(QPainter& p, RowIcon icon, const QRectF& box, const QColor& colour) {
    QPen pen = begin(p, box, colour);
    switch (icon) {
        case RowIcon::chevronRight:
            p.drawPolyline(QPolygonF({QPointF(9.5, 6.5), QPointF(15, 12), QPointF(9.5, 17.5)}));
            break;
        case RowIcon::chevronDown:
            p.drawPolyline(QPolygonF({QPointF(6.5, 9.5), QPointF(12, 15), QPointF(17.5, 9.5)}));
            break;
        case RowIcon::wifi:
            pen.setWidthF(2.2);
            // The painter holds its own copy of the pen, so the new width counts only once it is
            // set again.
            p.setPen(pen);
            // Qt takes arc angles in sixteenths of a degree, anticlockwise from the right. Both
            // arcs run from 45 to 135 degrees, the top quarter, and share the centre (12, 15).
            p.drawArc(QRectF(2, 5, 20, 20), 45 * 16, 90 * 16);
            p.drawArc(QRectF(6, 9, 12, 12), 45 * 16, 90 * 16);
            // With the pen left on, the outline would add 1.1 units to the dot's radius of 2.
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(12, 18.5), 2, 2);
            break;
        case RowIcon::padlock:
            padlock(p, false);
            break;
        case RowIcon::ellipsis:
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            for (const double x : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(x, 12), 1.9, 1.9);
            break;
    }
    p.restore();
}

void drawActionIcon(QPainter& p, ProcessAction action, const QRectF& box, const QColor& colour) {
    begin(p, box, colour);
    switch (action) {
        case ProcessAction::export_:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawLine(QPointF(12, 7), QPointF(12, 16));
            p.drawPolyline(QPolygonF({QPointF(8.5, 12.5), QPointF(12, 16), QPointF(15.5, 12.5)}));
            break;
        case ProcessAction::copyDestinations:
            p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
            p.drawPolyline(QPolygonF(
                {QPointF(16, 5), QPointF(16, 4), QPointF(4, 4), QPointF(4, 17), QPointF(5, 17)}));
            break;
        case ProcessAction::showOnly:
            // Each stroke bends at the frame's corner and then turns inwards: from (4, 9) up to
            // (4, 4) and across to (9, 4), and mirrored from (20, 9) to (15, 4).
            for (const auto& corner : {QPointF(4, 9), QPointF(20, 9)}) {
                p.drawPolyline(QPolygonF(
                    {corner, QPointF(corner.x(), 4), QPointF(corner.x() < 12 ? 9 : 15, 4)}));
            }
            for (const auto& corner : {QPointF(4, 15), QPointF(20, 15)}) {
                p.drawPolyline(QPolygonF(
                    {corner, QPointF(corner.x(), 20), QPointF(corner.x() < 12 ? 9 : 15, 20)}));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
            break;
        case ProcessAction::revealInFinder:
            p.drawPolygon(QPolygonF({QPointF(3, 19), QPointF(3, 5), QPointF(9, 5), QPointF(11, 7.5),
                                     QPointF(18, 7.5), QPointF(18, 10.5)}));
            p.drawPolygon(QPolygonF(
                {QPointF(3, 19), QPointF(6.5, 10.5), QPointF(21.5, 10.5), QPointF(18, 19)}));
            break;
        case ProcessAction::quit:
            p.drawPolyline(
                QPolygonF({QPointF(13, 4), QPointF(5, 4), QPointF(5, 20), QPointF(13, 20)}));
            p.drawLine(QPointF(10, 12), QPointF(21, 12));
            p.drawPolyline(QPolygonF({QPointF(17, 8), QPointF(21, 12), QPointF(17, 16)}));
            break;
        case ProcessAction::kill: {
            QPolygonF octagon;
            for (int i = 0; i < 8; ++i) {
                // Starting at 22.5 degrees rather than 0 gives the octagon flat sides at the top,
                // bottom, left and right. The first corner falls near (20.8, 15.6).
                const double angle = (22.5 + 45.0 * i) * M_PI / 180;
                octagon << QPointF(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle));
            }
            p.drawPolygon(octagon);
            p.drawLine(QPointF(9, 9), QPointF(15, 15));
            p.drawLine(QPointF(15, 9), QPointF(9, 15));
            break;
        }
        case ProcessAction::block:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            // Both ends lie 6.4 units from the centre along each axis, about 9.05 in a straight
            // line, so the bar just meets the circle of radius 9.
            p.drawLine(QPointF(5.6, 18.4), QPointF(18.4, 5.6));
            break;
        case ProcessAction::unblock:
            padlock(p, true);
            break;
    }
    p.restore();
}

}  // namespace

void paintRowIcon(QPainter& painter, RowIcon icon, const QRectF& box, const QColor& colour) {
    // The key carries the icon and the colour because the drawing depends on both. Its prefix
    // differs from the action icons' one, as the two enums may use the same numbers.
    drawCached(
        painter, box,
        QStringLiteral("row-icon-%1-%2").arg(static_cast<int>(icon)).arg(colour.rgba()),
        [icon, &colour](QPainter& p, const QRectF& at) { drawRowIcon(p, icon, at, colour); });
}

void paintActionIcon(QPainter& painter, ProcessAction action, const QRectF& box,
                     const QColor& colour) {
    drawCached(painter, box,
               QStringLiteral("action-icon-%1-%2").arg(static_cast<int>(action)).arg(colour.rgba()),
               [action, &colour](QPainter& p, const QRectF& at) {
                   drawActionIcon(p, action, at, colour);
               });
}

}  // namespace tovrel
