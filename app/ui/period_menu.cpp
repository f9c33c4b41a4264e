/*
 * Implements a button showing the current period and the popup it opens. The button keeps the
 * inputs and both callbacks, and open() turns them into a list of entries for a new popup, which
 * deletes itself on closing. In the popup, painting and hit testing share entryRect, so what is
 * drawn and what is clicked agree. Mouse and arrow keys move the same m_hovered index, and clicks
 * and the choosing keys both end in choose(), which closes the popup before it calls back.
 */
#include "app/ui/period_menu.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ui/line_icon.h"
#include "app/ui/menu_surface.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

constexpr double kPadding = 6;
constexpr double kSideInset = 12;
constexpr double kCheckColumn = 18;
constexpr double kCheckSize = 15;
constexpr double kIcon = 12;
constexpr double kButtonInset = 7;
constexpr double kButtonGap = 5;

QFont buttonFont() { return themeFont(11.5, QFont::Medium); }

QPen linePen(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void paintClock(QPainter& p, const QRectF& box, const QColor& colour) {
    p.setPen(linePen(colour, 1.3));
    p.setBrush(Qt::NoBrush);
    // The inset of 0.7 is a little over half the 1.3 pen, so the ring's stroke stays inside the
    // box.
    const QRectF dial = box.adjusted(0.7, 0.7, -0.7, -0.7);
    p.drawEllipse(dial);
    const QPointF centre = dial.center();
    // One polyline makes both hands: from above the centre down to it, then out to the right.
    p.drawPolyline(QPolygonF({QPointF(centre.x(), dial.top() + dial.height() * 0.22), centre,
                              QPointF(centre.x() + dial.width() * 0.24, centre.y())}));
}

void paintChevron(QPainter& p, const QRectF& box, const QColor& colour) {
    p.setPen(linePen(colour, 1.3));
    const QPointF c = box.center();
    // The arms drop as far as they reach sideways, which gives 45 degrees: a box 9 wide has w =
    // 2.88, so y runs from -1.44 to +1.44 around the centre.
    const double w = box.width() * 0.32;
    p.drawPolyline(QPolygonF({QPointF(c.x() - w, c.y() - w / 2), QPointF(c.x(), c.y() + w / 2),
                              QPointF(c.x() + w, c.y() - w / 2)}));
}

// A downward arrow in a circle.
void paintExportIcon(QPainter& p, const QRectF& box, const QColor& colour) {
    p.setPen(linePen(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = box.adjusted(1, 1, -1, -1);
    p.drawEllipse(ring);
    const QPointF c = ring.center();
    const double h = ring.height() * 0.26;
    p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    p.drawPolyline(QPolygonF({QPointF(c.x() - h * 0.8, c.y() + h * 0.2), QPointF(c.x(), c.y() + h),
                              QPointF(c.x() + h * 0.8, c.y() + h * 0.2)}));
}

}  // namespace

PeriodMenuPopup::PeriodMenuPopup(std::vector<PeriodMenuEntry> entries,
                                 std::function<void(Period)> onPeriod,
                                 std::function<void()> onExport, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_entries(std::move(entries)),
      m_onPeriod(std::move(onPeriod)),
      m_onExport(std::move(onExport)) {
    setObjectName(QStringLiteral("period-menu"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, Qt sends moves only while a button is held, and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    double height = 2 * kPadding;
    for (const PeriodMenuEntry& entry : m_entries) height += entry.height;
    // The window is larger than the menu body by this margin on each side, so painting and
    // entryRect must both start from it. Rounding the height up keeps fractional entry heights
    // from being cut off.
    m_margin = shapeMenuPopup(*this, kWidth, static_cast<int>(std::ceil(height)));
}

// Adds up the heights above the entry, as entries differ in height. With a margin of 10 and
// heights of 30 and 9, entry 2 starts at 10 + 6 + 30 + 9 = 55. The index must be below the number
// of entries.
QRectF PeriodMenuPopup::entryRect(std::size_t index) const {
    double y = m_margin + kPadding;
    for (std::size_t i = 0; i < index; ++i) y += m_entries[i].height;
    return {static_cast<double>(m_margin), y, static_cast<double>(kWidth), m_entries[index].height};
}

std::optional<std::size_t> PeriodMenuPopup::entryAt(const QPoint& point) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (entryRect(i).contains(point)) return i;
    }
    return std::nullopt;
}

void PeriodMenuPopup::choose(std::size_t index) {
    if (index >= m_entries.size()) return;
    // A copy, so that nothing after close() reads the popup's own list.
    const PeriodMenuEntry entry = m_entries[index];
    if (entry.kind == PeriodMenuEntry::Kind::divider) return;
    // The callbacks may outlive this menu, which closes first.
    auto onPeriod = m_onPeriod;
    auto onExport = m_onExport;
    close();
    if (entry.kind == PeriodMenuEntry::Kind::export_) {
        if (onExport) onExport();
    } else if (entry.period && onPeriod) {
        onPeriod(*entry.period);
    }
}

void PeriodMenuPopup::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintMenuBody(p, QRectF(m_margin, m_margin, kWidth, height() - 2 * m_margin), m_margin, theme);

    const QFont plain = themeFont(13);
    const QFont chosen = themeFont(13, QFont::DemiBold);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const PeriodMenuEntry& entry = m_entries[i];
        const QRectF r = entryRect(i);
        if (entry.kind == PeriodMenuEntry::Kind::divider) {
            p.setPen(QPen(qColor(theme.hairline), 1));
            p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            continue;
        }
        // An empty m_hovered equals no index, so nothing is highlighted then.
        if (m_hovered == i) {
            p.setPen(Qt::NoPen);
            p.setBrush(qColor(theme.rowHover));
            p.drawRoundedRect(r.adjusted(4, 1, -4, -1), 6, 6);
        }
        // The icon column is reserved whether or not an icon is drawn, so labels line up: each
        // starts 12 + 18 + 4 = 34 from the row's left edge.
        const QRectF slot(r.left() + kSideInset, r.center().y() - kCheckSize / 2, kCheckColumn,
                          kCheckSize);
        if (entry.kind == PeriodMenuEntry::Kind::export_) {
            paintExportIcon(p, QRectF(slot.left(), slot.top(), kCheckSize, kCheckSize),
                            qColor(theme.text));
        } else if (entry.current) {
            paintLineIcon(p, LineIcon::check,
                          QRectF(slot.left(), slot.top(), kCheckSize, kCheckSize),
                          qColor(theme.text));
        }
        p.setFont(entry.current ? chosen : plain);
        p.setPen(qColor(entry.faint ? theme.textFaint : theme.text));
        p.drawText(r.adjusted(kSideInset + kCheckColumn + 4, 0, -kSideInset, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(entry.label));
    }
}

void PeriodMenuPopup::mouseMoveEvent(QMouseEvent* event) {
    auto at = entryAt(event->position().toPoint());
    // A divider counts as no entry, which clears the highlight and restores the arrow cursor over
    // it.
    if (at && m_entries[*at].kind == PeriodMenuEntry::Kind::divider) at.reset();
    // Moves within one entry end here and cause no repaint.
    if (at == m_hovered) return;
    m_hovered = at;
    setCursor(at ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void PeriodMenuPopup::mouseReleaseEvent(QMouseEvent* event) {
    // An open Qt popup also receives mouse events from outside itself, so a release out there
    // closes it. A release on the margin or a divider is still inside and leaves the menu open.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    if (const auto at = entryAt(event->position().toPoint())) choose(*at);
}

void PeriodMenuPopup::leaveEvent(QEvent*) {
    m_hovered.reset();
    update();
}

void PeriodMenuPopup::moveHover(int step) {
    const int count = static_cast<int>(m_entries.size());
    // With nothing highlighted, the start lies just outside the list, so that the first step down
    // lands on entry 0 and the first step up on the last entry.
    int index = m_hovered ? static_cast<int>(*m_hovered) : (step > 0 ? -1 : count);
    for (int n = 0; n < count; ++n) {
        // Adding count keeps the remainder from going negative: with 5 entries, up from 0 gives (0
        // - 1 + 5) % 5 = 4. At most count steps are tried, so a list of dividers alone leaves the
        // highlight as it was, and an empty list never reaches the division.
        index = (index + step + count) % count;
        if (m_entries[static_cast<std::size_t>(index)].kind != PeriodMenuEntry::Kind::divider) {
            m_hovered = static_cast<std::size_t>(index);
            update();
            return;
        }
    }
}

void PeriodMenuPopup::keyPressEvent(QKeyEvent* event) {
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
            // With nothing highlighted the key is swallowed and the menu stays open.
            if (m_hovered) choose(*m_hovered);
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

PeriodMenu::PeriodMenu(std::function<void(Period)> onPeriod, std::function<void()> onExport,
                       QWidget* parent)
    : Clickable<QAbstractButton>(parent),
      m_onPeriod(std::move(onPeriod)),
      m_onExport(std::move(onExport)) {
    setObjectName(QStringLiteral("period-button"));
    setToolTip(QStringLiteral("Period"));
    setFocusPolicy(Qt::TabFocus);
    // The label has to be set here because setInputs returns early for inputs equal to the
    // defaults, and would leave the button without text.
    setText(QString::fromUtf8(label(m_inputs.current).data(),
                              static_cast<qsizetype>(label(m_inputs.current).size())));
    setAccessibleName(text());
    connect(this, &QAbstractButton::clicked, this, [this] { open(); });
}

void PeriodMenu::setInputs(const PeriodMenuInputs& inputs) {
    // The held span counts as a change too, though it shows only in the entries of the next
    // open(); a popup already open keeps the entries it was built with.
    if (inputs == m_inputs) return;
    m_inputs = inputs;
    const std::string_view shown = label(inputs.current);
    setText(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
    setAccessibleName(text());
    updateGeometry();
    update();
}

QSize PeriodMenu::sizeHint() const {
    const double textWidth = QFontMetricsF(buttonFont()).horizontalAdvance(text());
    // The 9 is the chevron's width and must match the one in paintEvent. The fixed parts come to
    // 14 + 12 + 5 + 5 + 9 = 45, so a text 40.2 wide gives 85.2, rounded up to 86.
    const double width = 2 * kButtonInset + kIcon + kButtonGap + textWidth + kButtonGap + 9;
    return {static_cast<int>(std::ceil(width)), kHeight};
}

PeriodMenuPopup* PeriodMenu::open() {
    auto* popup = new PeriodMenuPopup(periodMenuEntries(m_inputs.current, m_inputs.heldMs),
                                      m_onPeriod, m_onExport, this);
    // Just below the button, its left edge at the button's, kept on the screen.
    const int margin = (popup->width() - PeriodMenuPopup::kWidth) / 2;
    // Subtracting the margin lines up the visible body, not the window around it, with the button:
    // a popup 220 wide has a margin of 10 and moves 10 left and 10 up.
    QPoint topLeft = mapToGlobal(QPoint(0, height() + 4)) - QPoint(margin, margin);
    if (const QScreen* shown = screen()) {
        const QRect available = shown->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one when the popup is
        // wider than the screen, since std::clamp is undefined for such bounds.
        topLeft.setX(std::clamp(topLeft.x(), available.left(),
                                std::max(available.left(), available.right() - popup->width())));
    }
    popup->move(topLeft);
    popup->show();
    popup->setFocus(Qt::PopupFocusReason);
    return popup;
}

void PeriodMenu::enterEvent(QEnterEvent*) {
    m_hovered = true;
    update();
}

void PeriodMenu::leaveEvent(QEvent*) {
    m_hovered = false;
    update();
}

void PeriodMenu::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide border on whole pixels, so antialiasing does not
    // smear it over two.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(qColor(theme.controlBorder), 1));
    p.setBrush(qColor(m_hovered ? theme.surfaceRaised : theme.controlFill));
    p.drawRoundedRect(body, 6, 6);

    const QColor ink = qColor(theme.text);
    const double iconTop = (height() - kIcon) / 2;
    paintClock(p, QRectF(kButtonInset, iconTop, kIcon, kIcon), qColor(theme.textDim));
    const double textLeft = kButtonInset + kIcon + kButtonGap;
    p.setFont(buttonFont());
    p.setPen(ink);
    // Measured with the same font as in sizeHint, so the chevron lands in the space reserved
    // there.
    const double textWidth = QFontMetricsF(p.font()).horizontalAdvance(text());
    p.drawText(QRectF(textLeft, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
               text());
    paintChevron(p, QRectF(textLeft + textWidth + kButtonGap, iconTop, 9, kIcon),
                 qColor(theme.textDim));
    if (hasFocus()) {
        p.setPen(QPen(qColor(theme.accent), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body, 6, 6);
    }
}

}  // namespace tovrel
