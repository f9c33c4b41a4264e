/*
 * Builds a fixed-size square button that runs a callback when clicked and paints its cross in a
 * colour picked from the theme at each paint, so a theme change shows at the next repaint.
 */
#include "app/ui/cross_button.h"

#include <QPainter>

#include <utility>

#include "app/ui/delayed_tool_tip.h"
#include "app/ui/line_icon.h"
#include "app/ui/theme_host.h"

namespace tovrel {

CrossButton::CrossButton(const Look& look, std::function<void()> onTap, QWidget* parent)
    : Clickable<QAbstractButton>(parent), m_look(look) {
    setFixedSize(look.area, look.area);
    setToolTip(look.toolTip);
    setAccessibleName(look.accessibleName);
    setFocusPolicy(Qt::NoFocus);
    new DelayedToolTip(*this, look.toolTipDelayMs);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

void CrossButton::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    const double s = m_look.crossSize;
    // Centres the cross: with the default area of 26 and cross size of 14 it starts (26 - 14) / 2
    // = 6 pixels from each edge.
    paintLineIcon(p, LineIcon::cross, QRectF((width() - s) / 2, (height() - s) / 2, s, s),
                  qColor(theme.*(m_look.colour)));
}

}  // namespace tovrel
