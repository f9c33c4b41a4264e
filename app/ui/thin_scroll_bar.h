#pragma once

#include <QString>

#include "app/ui/values/tovrel_theme.h"

namespace tovrel {

// The style sheet of a thin scroll bar in the theme (a faint rounded handle on no track), for
// either orientation, instead of the platform's grey one.
QString thinScrollBarStyle(const TovrelTheme& theme, int width);

}  // namespace tovrel
