#pragma once

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <string>
#include <unordered_map>

#include "app/ui/values/map_theme.h"

namespace tovrel {

// Node labels laid out once and reused across frames. Owned by the map view, which empties it
// whenever the country raster is rendered again.
class LabelCache {
  public:
    struct Label {
        QStaticText text;
        QFont font;
        QColor colour;
    };

    // The label for `text` in `style` with the colour `colour`, laid out on first use under the
    // key text + "|" + the colour's ARGB value in decimal.
    const Label& get(const std::string& text, const MapLabelStyle& style, Argb colour);

    std::size_t size() const { return m_labels.size(); }
    void clear() { m_labels.clear(); }

  private:
    std::unordered_map<std::string, Label> m_labels;
};

}  // namespace tovrel
