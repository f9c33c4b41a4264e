/*
 * Builds each label's static text, font and colour on first request, then answers from the map.
 */
#include "map/layers/label_cache.h"

#include <QString>
#include <QTransform>

#include "map/layers/map_qt.h"

namespace tovrel {

const LabelCache::Label& LabelCache::get(const std::string& text, const MapLabelStyle& style,
                                         Argb colour) {
    const std::string key = text + "|" + std::to_string(colour);
    const auto found = m_labels.find(key);
    if (found != m_labels.end()) return found->second;
    Label label{QStaticText(QString::fromStdString(text)), mapLabelFont(style), toQColor(colour)};
    // Otherwise Qt would guess the format and could read markup in the text.
    label.text.setTextFormat(Qt::PlainText);
    label.text.setPerformanceHint(QStaticText::AggressiveCaching);
    label.text.prepare(QTransform(), label.font);
    // Rehashing does not move the elements, so returned references last until clear().
    return m_labels.emplace(key, std::move(label)).first->second;
}

}  // namespace tovrel
