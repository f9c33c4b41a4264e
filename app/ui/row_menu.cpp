/*
 * Shows a pop-up menu that measures its items, paints them and reports one result through a
 * callback. Painting and hit-testing both take their geometry from itemRect, so what is drawn and
 * what can be clicked agree. Mouse and keyboard share one highlighted index, which names an action
 * item or is -1. Every way out passes through finish, which lets only the first report through:
 * choose reports the action before closing, and hideEvent reports a dismissal if nothing was
 * reported yet.
 */
#include "app/ui/row_menu.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "app/ui/clickable.h"
#include "app/ui/menu_surface.h"
#include "app/ui/row_icons.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

constexpr double kPadding = 5;
constexpr double kItemInset = 12;
constexpr double kIconSize = 15;
constexpr double kIconGap = 9;
constexpr double kMinBodyWidth = 200;
constexpr double kMaxBodyWidth = 280;

QFont itemFont() { return themeFont(13); }

// The colour serves both icon and label. Actions not named here, unblock among them, take the
// plain text colour.
Argb itemColour(ProcessAction action, const TovrelTheme& theme) {
    switch (action) {
        case ProcessAction::block:
            return theme.blocked;
        case ProcessAction::quit:
        case ProcessAction::kill:
            return theme.accentOut;
        default:
            return theme.text;
    }
}

}  // namespace

RowMenu::RowMenu(std::vector<RowMenuItem> items,
                 std::function<void(std::optional<ProcessAction>)> onClosed, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_items(std::move(items)),
      m_onClosed(std::move(onClosed)) {
    setObjectName(QStringLiteral("row-menu"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, Qt sends move events only while a button is held, and the highlight would
    // not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QSize body = bodySize();
    // The margin is stored because sizeHint, popup, itemRect and painting all offset the body by
    // it. It must be set before any of them is used.
    m_margin = shapeMenuPopup(*this, body.width(), body.height());
}

// Measures the menu without its shadow margin. Three actions and one divider give a height of 2 ×
// 5 + 3 × 32 + 9 = 115.
QSize RowMenu::bodySize() const {
    const QFontMetricsF metrics(itemFont());
    double label = 0;
    double height = 2 * kPadding;
    for (const RowMenuItem& item : m_items) {
        if (item.action) {
            label =
                std::max(label, metrics.horizontalAdvance(QString::fromUtf8(
                                    tovrel::label(*item.action).data(),
                                    static_cast<qsizetype>(tovrel::label(*item.action).size()))));
            height += kItemHeight;
        } else {
            height += kDividerHeight;
        }
    }
    // Everything but the label takes 10 + 24 + 15 + 9 = 58 pixels. A 100-pixel label needs 158 and
    // is widened to 200; one over 222 passes the upper limit and is elided when painted.
    const double body = std::clamp(2 * kPadding + 2 * kItemInset + kIconSize + kIconGap + label,
                                   kMinBodyWidth, kMaxBodyWidth);
    return {static_cast<int>(std::ceil(body)), static_cast<int>(std::ceil(height))};
}

QSize RowMenu::sizeHint() const {
    const QSize body = bodySize();
    return {body.width() + 2 * m_margin, body.height() + 2 * m_margin};
}

void RowMenu::popup(const QPoint& globalPos) {
    // The window includes the shadow margin, so it starts that much further up and left to put the
    // visible body at the requested point.
    QPoint topLeft = globalPos - QPoint(m_margin, m_margin);
    if (const QScreen* screen = QWidget::screen()) {
        const QRect room = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one when the menu is
        // wider than the screen, which std::clamp does not allow. The menu then starts at the left
        // edge; the vertical case works alike.
        topLeft.setX(
            std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() - width())));
        topLeft.setY(
            std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(topLeft);
    show();
    setFocus(Qt::PopupFocusReason);
}

// Sums the heights of the items before `index`, which must be a valid index. After one action and
// one divider, the third item starts 5 + 32 + 9 = 46 pixels below the top of the body.
QRectF RowMenu::itemRect(std::size_t index) const {
    double y = m_margin + kPadding;
    for (std::size_t i = 0; i < index; ++i) {
        y += m_items[i].action ? kItemHeight : kDividerHeight;
    }
    const double h = m_items[index].action ? kItemHeight : kDividerHeight;
    return {m_margin + kPadding, y, width() - 2 * (m_margin + kPadding), h};
}

int RowMenu::itemAt(const QPoint& pos) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].action && itemRect(i).contains(pos)) return static_cast<int>(i);
    }
    return -1;
}

void RowMenu::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintMenuBody(p, QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin), m_margin,
                  theme);

    p.setFont(itemFont());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const QRectF box = itemRect(i);
        if (!m_items[i].action) {
            // A divider takes 9 pixels of height, but only a 1-pixel line through its middle is
            // painted.
            p.fillRect(QRectF(box.x(), box.center().y() - 0.5, box.width(), 1),
                       qColor(theme.hairline));
            continue;
        }
        const ProcessAction action = *m_items[i].action;
        if (static_cast<int>(i) == m_hovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(qColor(theme.rowHover));
            p.drawRoundedRect(box, 6, 6);
        }
        const QColor colour = qColor(itemColour(action, theme));
        const double iconX = box.x() + kItemInset;
        paintActionIcon(p, action,
                        QRectF(iconX, box.center().y() - kIconSize / 2, kIconSize, kIconSize),
                        colour);
        // The label's room stops one inset short of the item's right edge. In a 280-pixel body the
        // item is 270 wide, which leaves 270 - 12 - 15 - 9 - 12 = 222.
        const QRectF text(iconX + kIconSize + kIconGap, box.y(),
                          box.right() - kItemInset - (iconX + kIconSize + kIconGap), box.height());
        const std::string_view name = label(action);
        const QString shown = QFontMetricsF(p.font()).elidedText(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), Qt::ElideRight,
            text.width());
        p.setPen(colour);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}

void RowMenu::mouseMoveEvent(QMouseEvent* event) {
    const int hovered = itemAt(event->position().toPoint());
    setClickable(*this, hovered >= 0);
    // Moves within the same item need no repaint.
    if (hovered == m_hovered) return;
    m_hovered = hovered;
    update();
}

void RowMenu::leaveEvent(QEvent*) {
    m_hovered = -1;
    update();
}

void RowMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = itemAt(event->position().toPoint());
    // itemAt returns no dividers, so the action can be dereferenced. A release on a divider or the
    // padding does nothing.
    if (index >= 0) choose(*m_items[static_cast<std::size_t>(index)].action);
}

void RowMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Up:
            moveHover(-1);
            return;
        case Qt::Key_Down:
            moveHover(1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The highlight is set only from itemAt and moveHover, which both skip dividers, so a
            // non-negative index has an action.
            if (m_hovered >= 0) choose(*m_items[static_cast<std::size_t>(m_hovered)].action);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

// With nothing highlighted, down starts at the first item and up at the last. Among five items,
// down from 4 gives (4 + 1 + 5) % 5 = 0; adding the count keeps up from 0 from going negative. The
// loop tries each position at most once, so a menu that is empty or holds only dividers leaves the
// highlight alone.
void RowMenu::moveHover(int step) {
    const int count = static_cast<int>(m_items.size());
    int next = m_hovered;
    for (int tried = 0; tried < count; ++tried) {
        next = next < 0 ? (step > 0 ? 0 : count - 1) : (next + step + count) % count;
        if (m_items[static_cast<std::size_t>(next)].action) {
            m_hovered = next;
            update();
            return;
        }
    }
}

void RowMenu::choose(ProcessAction action) {
    // The report must come before close, because closing hides the menu and hideEvent would report
    // a dismissal first.
    finish(action);
    close();
}

void RowMenu::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    finish(std::nullopt);
    // Deletion follows a close, not a mere hide, so a menu hidden in some other way is closed
    // here.
    close();
}

void RowMenu::finish(std::optional<ProcessAction> chosen) {
    if (m_finished) return;
    // Set before the callback runs, so that a callback which hides the menu does not cause a
    // second report.
    m_finished = true;
    if (m_onClosed) m_onClosed(chosen);
}

}  // namespace tovrel
