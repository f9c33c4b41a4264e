/*
 * Draws the origin as a disc inside a faint ring, then each other node as a circle with its label
 * centred below. Hover and selection feed two static helpers that decide a node's opacity and
 * radius, and the resulting label colour selects the entry taken from the shared label cache. A
 * later painter is compared field by field to tell whether the layer must be drawn again.
 */
#include "map/layers/nodes_painter.h"

#include <QPainter>
#include <QPen>
#include <utility>

#include "map/layers/map_qt.h"

namespace tovrel {
namespace {

constexpr double kOriginRadius = 5;
constexpr double kOriginRingRadius = 9;
constexpr double kLabelGap = 2;

Argb argbOf(const QColor& colour) { return static_cast<Argb>(colour.rgba()); }

}  // namespace

NodesPainter::NodesPainter(NodeList nodes, MapPoint origin, const MapTheme& theme,
                           std::optional<std::string> hovered, LabelCache& labels,
                           bool hasSelection)
    : m_nodes(std::move(nodes)),
      m_origin(origin),
      m_theme(theme),
      m_hovered(std::move(hovered)),
      m_labels(&labels),
      m_hasSelection(hasSelection) {}

// Selection is tested first, so a node outside it gets 0.16 even while hovered. A highlighted node
// still drops to 0.35 while another one is hovered.
double NodesPainter::dimming(const ResolvedNode& node, const std::optional<std::string>& hovered,
                             bool hasSelection) {
    if (hasSelection && !node.highlighted) return 0.16;
    if (hovered && *hovered != node.id) return 0.35;
    return 1;
}

double NodesPainter::radius(const ResolvedNode& node, const std::optional<std::string>& hovered,
                            bool hasSelection) {
    const bool isHovered = hovered && *hovered == node.id;
    return isHovered || (hasSelection && node.highlighted) ? 5.5 : 4;
}

void NodesPainter::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QPointF origin = toQPointF(m_origin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(m_theme.homeNode));
    painter.drawEllipse(origin, kOriginRadius, kOriginRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(m_theme.homeNode, 0.25), 2));
    painter.drawEllipse(origin, kOriginRingRadius, kOriginRingRadius);

    if (m_nodes) {
        for (const ResolvedNode& node : *m_nodes) {
            // The origin was already drawn above, at its own fixed size and without dimming.
            if (node.isOrigin) continue;
            // The two factors multiply: a node of opacity 0.5 dimmed to 0.35 is drawn at 0.175.
            const double alpha = node.opacity * dimming(node, m_hovered, m_hasSelection);
            const bool homeColour = node.kind == NodeKind::home || node.kind == NodeKind::eea;
            const QColor colour =
                withOpacity(homeColour ? m_theme.homeNode : m_theme.foreignNode, alpha);
            const double r = radius(node, m_hovered, m_hasSelection);
            const QPointF centre = toQPointF(node.position);
            // Home and EEA nodes are filled discs, the others are outlined rings, so the kinds
            // differ by shape as well as colour.
            if (homeColour) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
            } else {
                painter.setPen(QPen(colour, 1.5));
                painter.setBrush(Qt::NoBrush);
            }
            painter.drawEllipse(centre, r, r);

            // The dimmed alpha is part of the colour and so of the cache key: the same text at
            // another dimming is a separate cached label.
            const Argb labelColour = argbOf(withOpacity(m_theme.labelStyle.colour, alpha));
            const LabelCache::Label& label =
                m_labels->get(node.label, m_theme.labelStyle, labelColour);
            painter.setFont(label.font);
            painter.setPen(label.colour);
            const QSizeF size = label.text.size();
            // The position is the text's top-left corner, so half the width is taken off to centre
            // it. The offset by r keeps the gap constant when the circle grows.
            painter.drawStaticText(
                QPointF(centre.x() - size.width() / 2, centre.y() + r + kLabelGap), label.text);
        }
    }
    painter.restore();
}

// The cast yields null for a painter of another class, which forces a repaint before any field is
// read.
bool NodesPainter::shouldRepaint(const MapLayerPainter& previous) const {
    const auto* old = dynamic_cast<const NodesPainter*>(&previous);
    return old == nullptr || old->m_nodes != m_nodes || old->m_hovered != m_hovered ||
           old->m_hasSelection != m_hasSelection || !(old->m_theme == m_theme) ||
           !(old->m_origin == m_origin);
}

}  // namespace tovrel
