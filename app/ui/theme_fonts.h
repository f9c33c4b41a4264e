#pragma once

#include <QFont>
#include <QString>

namespace tovrel {

// The bundled UI font; its default figures are tabular, so columns of numbers line up.
inline const QString kUiFontFamily = QStringLiteral("Roboto");
// The map label font.
inline const QString kMapLabelFontFamily = QStringLiteral("Barlow Semi Condensed");

// Registers the bundled fonts from the application's resources. Safe to call more than once;
// false when a font file could not be registered (the system's fonts then stand in).
bool loadBundledFonts();

// A font of `size` in the application's size unit: one unit is one logical pixel, as on macOS
// where one point is one pixel. Qt's point depends on the screen's logical dpi, so the size is
// converted, which keeps text the same size in relation to the layout on every system.
QFont themeFont(double size, int weight = QFont::Normal, const QString& family = kUiFontFamily);

}  // namespace tovrel
