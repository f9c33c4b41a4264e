/*
 * Fills a style sheet template with the bar's width, the handle's colour and a corner radius of
 * half the width, rounded down.
 */
#include "app/ui/thin_scroll_bar.h"

#include <QColor>

namespace tovrel {

QString thinScrollBarStyle(const TovrelTheme& theme, int width) {
    QColor handle = QColor::fromRgba(theme.textFaint);
    // Replaces the theme colour's own alpha. HexArgb below carries it into the style sheet; the
    // default name format would drop it.
    handle.setAlphaF(0.45f);
    return QStringLiteral(
               "QScrollBar { background: transparent; margin: 0; }"
               "QScrollBar:vertical { width: %1px; } QScrollBar:horizontal { height: %1px; }"
               "QScrollBar::handle { background: %2; border-radius: %3px; min-height: 28px;"
               " min-width: 28px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(width)
        .arg(handle.name(QColor::HexArgb))
        .arg(width / 2);
}

}  // namespace tovrel
