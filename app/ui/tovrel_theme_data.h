#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "app/ui/values/argb.h"
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {

enum class Brightness { light, dark };

// The application theme for one brightness: the toolkit's palette with the window background set
// to `surface` and the other roles taken from the matching TovrelTheme, the UI font, and the
// TovrelTheme itself for the views that draw their own controls.
struct TovrelThemeData {
    Brightness brightness = Brightness::light;
    QPalette palette;
    QFont font;
    TovrelTheme theme;
};

TovrelThemeData tovrelThemeData(Brightness brightness);

// The palette that a theme record gives; also used for the records of a theme animation.
QPalette paletteFor(const TovrelTheme& theme);

inline QColor qColor(Argb argb) { return QColor::fromRgba(argb); }

}  // namespace tovrel
