/*
 * Draws the arcs of the map grouped by pen. Each arc is reduced to a stroke class, and the width
 * and colour of the pen follow from that class and from whether there is a selection. Painting
 * first collects the classes in use, then goes through the arcs once per class, so the pen is set
 * once for each class.
 */
#include "map/layers/arcs_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "map/layers/map_qt.h"

namespace tovrel {

ArcsPainter::ArcsPainter(ArcList arcs, const MapTheme& theme, bool hasSelection)
    : m_arcs(std::move(arcs)), m_theme(theme), m_hasSelection(hasSelection) {}

ArcsPainter::StrokeClass ArcsPainter::classOf(const ResolvedArc& arc) {
    // Rounds before clamping: 2.6 becomes 3, and 0.3 and 7 become 1 and 4.
    return {static_cast<int>(std::clamp(std::round(arc.width), 1.0, 4.0)), arc.highlighted};
}

double ArcsPainter::penWidth(StrokeClass strokeClass, bool hasSelection) {
    // Class width 3 gives 5.5 for a highlighted arc under a selection and 1.5 in the other cases.
    return hasSelection && strokeClass.highlighted ? strokeClass.width + 2.5
                                                   : strokeClass.width / 2.0;
}

Argb ArcsPainter::penColour(StrokeClass strokeClass, bool hasSelection, const MapTheme& theme) {
    if (strokeClass.highlighted) return theme.arcActive;
    return hasSelection ? theme.arcMuted : theme.arc;
}

void ArcsPainter::paint(QPainter& painter) const {
    if (!m_arcs || m_arcs->empty()) return;
    // At most eight classes, in the order they first occur.
    std::vector<StrokeClass> classes;
    for (const ResolvedArc& arc : *m_arcs) {
        const StrokeClass c = classOf(arc);
        if (std::find(classes.begin(), classes.end(), c) == classes.end()) classes.push_back(c);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const StrokeClass& c : classes) {
        QPen pen(toQColor(penColour(c, m_hasSelection, m_theme)), penWidth(c, m_hasSelection));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        for (const ResolvedArc& arc : *m_arcs) {
            // Classes are painted one after another, so where arcs cross, the class that occurs
            // later in the list lies on top.
            if (!(classOf(arc) == c)) continue;
            QPainterPath path(toQPointF(arc.from));
            path.quadTo(toQPointF(arc.control), toQPointF(arc.to));
            painter.drawPath(path);
        }
    }
    painter.restore();
}

bool ArcsPainter::shouldRepaint(const MapLayerPainter& previous) const {
    const auto* old = dynamic_cast<const ArcsPainter*>(&previous);
    // The cast gives null when the previous painter was of another kind, and that always repaints.
    return old == nullptr || old->m_arcs != m_arcs || !(old->m_theme == m_theme) ||
           old->m_hasSelection != m_hasSelection;
}

}  // namespace tovrel
