/*
 * Paints an icon button by hand, back to front: hover plate, icon, badge dot, focus ring. Pointer
 * events and setBadge set flags that paintEvent reads together with the current theme. Clicks come
 * from QAbstractButton and go to a single stored callback.
 */
#include "app/ui/toolbar_icon_button.h"

#include <QPainter>

#include <utility>

#include "app/ui/clickable.h"
#include "app/ui/delayed_tool_tip.h"
#include "app/ui/theme_host.h"

namespace tovrel {

ToolbarIconButton::ToolbarIconButton(LineIcon icon, const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon) {
    setFixedSize(kSize, kSize);
    setToolTip(label);
    setAccessibleName(label);
    // Tab reaches the button, but a click does not take the focus away from another widget.
    setFocusPolicy(Qt::TabFocus);
    new DelayedToolTip(*this, 400);
    // Connected once; the callback is read at each click, so setTapCallback can replace it without
    // reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) m_onTap();
    });
}

void ToolbarIconButton::setTapCallback(std::function<void()> onTap) {
    m_onTap = std::move(onTap);
    // Tests the member, because onTap has been moved from by now.
    setClickable(*this, static_cast<bool>(m_onTap));
}

void ToolbarIconButton::setBadge(bool badge) {
    if (badge == m_badge) return;
    m_badge = badge;
    update();
}

void ToolbarIconButton::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(theme.surfaceRaised));
        p.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    // Dividing by 2.0 keeps the half pixel when the space left over is odd.
    const QRectF iconBox((kSize - 16) / 2.0, (kSize - 16) / 2.0, 16, 16);
    paintLineIcon(p, m_icon, iconBox, qColor(m_hovered ? theme.text : theme.textDim));
    if (m_badge) {
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(theme.accentIn));
        // A dot 6 pixels wide, 4 from the top and right edges.
        p.drawEllipse(QRectF(kSize - 4 - 6, 4, 6, 6));
    }
    if (hasFocus()) {
        p.setPen(QPen(qColor(theme.accent), 1));
        p.setBrush(Qt::NoBrush);
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole ring
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }
}

void ToolbarIconButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolbarIconButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToolbarIconButton::hideEvent(QHideEvent* event) {
    // A button hidden under the pointer could otherwise come back still looking hovered.
    m_hovered = false;
    QAbstractButton::hideEvent(event);
}

}  // namespace tovrel
