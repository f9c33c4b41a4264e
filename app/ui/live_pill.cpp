/*
 * A button that paints itself as a rounded pill with a dot and a text, in one of two looks chosen
 * by m_live. setLive is the one place that switches state, and it keeps the checked, enabled and
 * accessible properties in step with the look. The drawn text stays "Live" in both states; the
 * accessible name is what changes.
 */
#include "app/ui/live_pill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/ui/clickable.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

constexpr double kDot = 7;
constexpr double kSideInset = 12;
constexpr double kDotGap = 7;

QFont pillFont() { return themeFont(12, QFont::DemiBold); }

}  // namespace

LivePill::LivePill(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("live-pill"));
    setText(QStringLiteral("Live"));
    setFocusPolicy(Qt::TabFocus);
    // The member starts out true, so setLive(true) would return early; setting it false first
    // makes the call apply the whole live state.
    m_live = false;
    setLive(true);
}

void LivePill::setLive(bool live) {
    if (live == m_live) return;
    m_live = live;
    // Live, it is a selected button labelled "Live"; otherwise the way back.
    setCheckable(live);
    // Must follow setCheckable, since Qt ignores setChecked on a button that is not checkable.
    setChecked(live);
    setEnabled(!live);
    setAccessibleName(live ? QStringLiteral("Live") : QStringLiteral("Back to live"));
    setClickable(*this, !live);
    update();
}

QSize LivePill::sizeHint() const {
    // Inset, dot, gap, text, inset: a text 23.4 wide gives 24 + 7 + 7 + 23.4 = 61.4, rounded up to
    // 62 so that the text is not cut.
    const double textWidth = QFontMetricsF(pillFont()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(2 * kSideInset + kDot + kDotGap + textWidth)), kHeight};
}

void LivePill::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the one-pixel border falls on whole pixels and stays inside the
    // widget.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(qColor(theme.controlBorder), 1));
    p.setBrush(qColor(m_live ? theme.activeSegment : theme.controlFill));
    p.drawRoundedRect(body, body.height() / 2, body.height() / 2);

    p.setPen(Qt::NoPen);
    p.setBrush(qColor(m_live ? theme.accentIn : theme.textFaint));
    p.drawEllipse(QRectF(kSideInset, (height() - kDot) / 2, kDot, kDot));

    p.setFont(pillFont());
    p.setPen(qColor(m_live ? theme.textStrong : theme.textDim));
    p.drawText(QRectF(kSideInset + kDot + kDotGap, 0, width(), height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(qColor(theme.accent), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    }
}

}  // namespace tovrel
