/*
 * Turns a theme label style into a Qt font.
 */
#include "map/layers/map_qt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

namespace tovrel {

QFont mapLabelFont(const MapLabelStyle& style) {
    QFont font(QString::fromUtf8(style.family.data(), static_cast<qsizetype>(style.family.size())));
    double dpi = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    // Qt scales points by dpi / 72, so this cancels it: 12 pixels at 96 dpi become 9 points, drawn
    // 12 pixels high.
    font.setPointSizeF(style.size * 72.0 / dpi);
    font.setWeight(static_cast<QFont::Weight>(style.weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace tovrel
