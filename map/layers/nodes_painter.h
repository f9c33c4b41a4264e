#pragma once

#include <optional>
#include <string>

#include "app/ui/values/map_theme.h"
#include "map/layers/label_cache.h"
#include "map/layers/map_layer_painter.h"
#include "map/map_layout.h"

namespace tovrel {

// The origin marker and one node per destination country with its two-letter label.
// `labels` belongs to the map view and must outlive the painter.
class NodesPainter : public MapLayerPainter {
  public:
    NodesPainter(NodeList nodes, MapPoint origin, const MapTheme& theme,
                 std::optional<std::string> hovered, LabelCache& labels, bool hasSelection);

    void paint(QPainter& painter) const override;
    bool shouldRepaint(const MapLayerPainter& previous) const override;

    // 0.16 outside a selection, else 0.35 while another node is hovered, else 1.
    static double dimming(const ResolvedNode& node, const std::optional<std::string>& hovered,
                          bool hasSelection);
    // 5.5 for the hovered node and the selection's nodes, else 4.
    static double radius(const ResolvedNode& node, const std::optional<std::string>& hovered,
                         bool hasSelection);

  private:
    NodeList m_nodes;
    MapPoint m_origin;
    MapTheme m_theme;
    std::optional<std::string> m_hovered;
    LabelCache* m_labels;
    bool m_hasSelection;
};

}  // namespace tovrel
