/*
 * Draws and drives a popup menu made of entries stacked by their own heights, and the button that
 * opens it. Painting and hit testing share one geometry, and pointer and arrow keys move the same
 * hovered index. A mouse release and the choosing keys end in the same step, which closes the
 * popup before it reports the filter. The button side only remembers the filter and view it was
 * last given, so its owner must pass a chosen filter back through setInputs for the badge and the
 * check marks to follow.
 */
#include "app/ui/filter_menu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

#include "app/ui/line_icon.h"
#include "app/ui/menu_surface.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/toolbar_icon_button.h"

namespace tovrel {
namespace {

constexpr double kPadding = 6;  // above the first and below the last entry
constexpr double kSideInset = 12;
constexpr double kCheckColumn = 18;
constexpr double kCheckSize = 15;

}  // namespace

FilterMenuPopup::FilterMenuPopup(std::vector<FilterMenuEntry> entries,
                                 std::function<void(const TrafficFilter&)> onChoose,
                                 QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_entries(std::move(entries)),
      m_onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("filter-menu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    double height = 2 * kPadding;
    for (const FilterMenuEntry& entry : m_entries) height += entry.height;
    // The height is rounded up so that a fractional sum can't cut into the last entry. The margin
    // returned here offsets everything painted and hit-tested later, so it must be set before the
    // first paint or mouse event.
    m_margin = shapeMenuPopup(*this, kWidth, static_cast<int>(std::ceil(height)));
}

// Adds up the heights above the entry, since rows differ in height: after a first entry of 26
// pixels, the second starts at m_margin + 6 + 26. Callers pass an index below the entry count.
QRectF FilterMenuPopup::entryRect(std::size_t index) const {
    double y = m_margin + kPadding;
    for (std::size_t i = 0; i < index; ++i) y += m_entries[i].height;
    return {static_cast<double>(m_margin), y, static_cast<double>(kWidth), m_entries[index].height};
}

std::optional<std::size_t> FilterMenuPopup::entryAt(const QPoint& point) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (entryRect(i).contains(point)) return i;
    }
    return std::nullopt;
}

void FilterMenuPopup::choose(std::size_t index) {
    if (index >= m_entries.size()) return;
    const FilterMenuEntry& entry = m_entries[index];
    if (entry.kind != FilterMenuEntry::Kind::choice || !entry.enabled || !entry.result) return;
    // The filter and the callback are copied out before close(), because WA_DeleteOnClose gives
    // this widget up for deletion. Nothing after close() may touch a member or `entry`, and the
    // callback finds the menu already closed.
    const TrafficFilter result = *entry.result;
    auto onChoose = m_onChoose;
    close();
    if (onChoose) onChoose(result);
}

void FilterMenuPopup::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(m_margin, m_margin, kWidth, height() - 2 * m_margin);

    paintMenuBody(p, body, m_margin, theme);

    const QFont captionFont = themeFont(11);
    const QFont choiceFont = themeFont(13);
    const QFont chosenFont = themeFont(13, QFont::DemiBold);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const FilterMenuEntry& entry = m_entries[i];
        const QRectF r = entryRect(i);
        switch (entry.kind) {
            case FilterMenuEntry::Kind::caption:
                p.setFont(captionFont);
                p.setPen(qColor(theme.textFaint));
                p.drawText(r.adjusted(kSideInset, 0, -kSideInset, 0),
                           Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(entry.label));
                break;
            case FilterMenuEntry::Kind::divider:
                p.setPen(QPen(qColor(theme.hairline), 1));
                p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
                break;
            case FilterMenuEntry::Kind::choice: {
                // An empty m_hovered equals no index. The pointer can also hover a caption, a
                // divider or a disabled choice, and those get no highlight.
                if (entry.enabled && m_hovered == i) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(qColor(theme.rowHover));
                    p.drawRoundedRect(r.adjusted(4, 1, -4, -1), 6, 6);
                }
                if (entry.marked) {
                    paintLineIcon(p, LineIcon::check,
                                  QRectF(r.left() + kSideInset, r.center().y() - kCheckSize / 2,
                                         kCheckSize, kCheckSize),
                                  qColor(theme.text));
                }
                QColor colour = qColor(theme.text);
                if (!entry.enabled) colour = qColor(theme.textFaint);
                p.setFont(entry.marked ? chosenFont : choiceFont);
                p.setPen(colour);
                // The check column is reserved whether or not the entry is marked, so labels line
                // up: each starts 12 + 18 + 4 = 34 pixels from the left edge.
                p.drawText(r.adjusted(kSideInset + kCheckColumn + 4, 0, -kSideInset, 0),
                           Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(entry.label));
                break;
            }
        }
    }
}

void FilterMenuPopup::mouseMoveEvent(QMouseEvent* event) {
    const auto at = entryAt(event->position().toPoint());
    // Moves within one entry cost no repaint; the cursor and the highlight change only when
    // another entry, or none, comes under the pointer.
    if (at != m_hovered) {
        m_hovered = at;
        setCursor(at && m_entries[*at].kind == FilterMenuEntry::Kind::choice &&
                          m_entries[*at].enabled
                      ? Qt::PointingHandCursor
                      : Qt::ArrowCursor);
        update();
    }
}

void FilterMenuPopup::mouseReleaseEvent(QMouseEvent* event) {
    // A popup also receives mouse events from outside its window, so a release there dismisses the
    // menu. A release in the margin around the body is inside the widget but on no entry, and does
    // nothing.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    if (const auto at = entryAt(event->position().toPoint())) choose(*at);
}

void FilterMenuPopup::leaveEvent(QEvent*) {
    m_hovered.reset();
    update();
}

void FilterMenuPopup::moveHover(int step) {
    const int count = static_cast<int>(m_entries.size());
    // With nothing hovered, the start lies one step outside the list, so Down first tries entry 0
    // and Up the last one.
    int index = m_hovered ? static_cast<int>(*m_hovered) : (step > 0 ? -1 : count);
    for (int n = 0; n < count; ++n) {
        // Adding count keeps the remainder from going negative: with 5 entries, Up from 0 gives (0
        // - 1 + 5) % 5 = 4. The loop makes at most one round, so a list without an enabled choice
        // leaves the hover as it was, and an empty list never reaches the division.
        index = (index + step + count) % count;
        const FilterMenuEntry& entry = m_entries[static_cast<std::size_t>(index)];
        if (entry.kind == FilterMenuEntry::Kind::choice && entry.enabled) {
            m_hovered = static_cast<std::size_t>(index);
            update();
            return;
        }
    }
}

void FilterMenuPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Down:
            moveHover(1);
            break;
        case Qt::Key_Up:
            moveHover(-1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_hovered) choose(*m_hovered);
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

FilterMenu::FilterMenu(std::function<void(const TrafficFilter&)> onChanged, QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)) {
    m_button = new ToolbarIconButton(LineIcon::filter, QStringLiteral("Filter"), this);
    m_button->setObjectName(QStringLiteral("filter-button"));
    m_button->setTapCallback([this] { open(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
}

void FilterMenu::setInputs(const TrafficFilter& filter, MapView listView) {
    m_filter = filter;
    m_listView = listView;
    m_button->setBadge(!filter.isEmpty());
}

FilterMenuPopup* FilterMenu::open() {
    // The entries are a snapshot of the stored filter and view; a later setInputs shows only in
    // the next menu opened.
    auto* popup = new FilterMenuPopup(filterMenuEntries(m_filter, m_listView), m_onChanged, this);
    // Just below the button, its right edge at the button's, kept on the screen.
    const QPoint buttonBottomRight =
        m_button->mapToGlobal(QPoint(m_button->width(), m_button->height()));
    QPoint topLeft(buttonBottomRight.x() - FilterMenuPopup::kWidth, buttonBottomRight.y() + 4);
    // The popup is wider than the menu body by the shadow margin on both sides. Shifting by half
    // the excess aligns the body, not the shadow, with the button: a popup 252 wide gives (252 -
    // 232) / 2 = 10.
    const int margin = (popup->width() - FilterMenuPopup::kWidth) / 2;
    topLeft -= QPoint(margin, margin);
    if (const QScreen* screen = m_button->screen()) {
        const QRect available = screen->availableGeometry();
        // std::clamp needs a lower bound no greater than the upper one. For a popup wider than the
        // screen, std::max makes both the left edge, and the popup starts there.
        topLeft.setX(std::clamp(topLeft.x(), available.left(),
                                std::max(available.left(), available.right() - popup->width())));
    }
    popup->move(topLeft);
    popup->show();
    // Key presses reach the menu only while it has the focus.
    popup->setFocus(Qt::PopupFocusReason);
    return popup;
}

}  // namespace tovrel
