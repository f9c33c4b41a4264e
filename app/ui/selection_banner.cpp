/*
 * Paints a raised strip with an icon, a fixed lead text and a label, and places a clear button at
 * its right end. The horizontal positions come from labelX and labelRoom, which the size hint and
 * the painting use as well, so a change to the constants reaches them all. setLabel stores the
 * full text; it is shortened only when painted, to fit the current width.
 */
#include "app/ui/selection_banner.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ui/cross_button.h"
#include "app/ui/line_icon.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

constexpr double kLeft = 13;
constexpr double kRight = 5;
constexpr double kVertical = 8;
constexpr double kIconSize = 15;
constexpr double kIconGap = 9;
constexpr double kLeadGap = 7;
constexpr double kClearGap = 10;
// The 17-pixel cross with 5 pixels of clickable space on each side, 27 in all.
constexpr int kClearArea = 17 + 2 * 5;
const QString kLead = QStringLiteral("Showing only");

QFont leadFont() { return themeFont(12.5); }
QFont labelFont() { return themeFont(13.5, QFont::DemiBold); }

}  // namespace

SelectionBanner::SelectionBanner(std::function<void()> onClear, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("selection-banner"));
    m_clear = new CrossButton({.area = kClearArea,
                               .crossSize = 17,
                               .colour = &TovrelTheme::text,
                               .toolTip = QStringLiteral("Show every app again"),
                               .toolTipDelayMs = 400,
                               .accessibleName = QStringLiteral("Clear the selection")},
                              std::move(onClear), this);
    m_clear->setObjectName(QStringLiteral("selection-banner-clear"));

    auto* shadow = new QGraphicsDropShadowEffect(this);
    // An opacity of 0.28 becomes an alpha of 71, rounded from 71.4.
    shadow->setColor(QColor(0, 0, 0, static_cast<int>(std::round(0.28 * 255))));
    shadow->setOffset(0, 3);
    shadow->setBlurRadius(14);
    setGraphicsEffect(shadow);
    // Gives the banner an accessible name even before the first real label arrives.
    setLabel({});
}

void SelectionBanner::setLabel(const QString& label) {
    m_label = label;
    setAccessibleName(kLead + QLatin1Char(' ') + label);
    // The preferred width depends on the label, so a parent layout has to ask for it again.
    updateGeometry();
    update();
}

double SelectionBanner::labelX() const {
    return kLeft + kIconSize + kIconGap + QFontMetricsF(leadFont()).horizontalAdvance(kLead) +
           kLeadGap;
}

// Subtracts the gap, the button and the right margin, 10 + 27 + 5 = 42 pixels, from the space
// after labelX. A banner too narrow for its fixed parts gives 0 rather than a negative width.
double SelectionBanner::labelRoom() const {
    return std::max(0.0, width() - labelX() - kClearGap - kClearArea - kRight);
}

QString SelectionBanner::shownLabel() const {
    // Rounding down keeps the cut text within its room: 120.8 counts as 120.
    return QFontMetrics(labelFont())
        .elidedText(m_label, Qt::ElideRight, static_cast<int>(std::floor(labelRoom())));
}

// Measures the full label, so a long one asks for more width until the upper limit stops it. The
// height is 2 × 8 + 27 = 43.
QSize SelectionBanner::sizeHint() const {
    const double natural = labelX() + QFontMetricsF(labelFont()).horizontalAdvance(m_label) +
                           kClearGap + kClearArea + kRight;
    const int width = std::clamp(static_cast<int>(std::ceil(natural)), kMinWidth, kMaxWidth);
    return {width, static_cast<int>(2 * kVertical) + kClearArea};
}

QSize SelectionBanner::minimumSizeHint() const { return {kMinWidth, sizeHint().height()}; }

void SelectionBanner::resizeEvent(QResizeEvent*) {
    // The button is in no layout and must be placed again on each resize. At 300 by 43 it goes to
    // x = 300 - 5 - 27 = 268 and y = 8.
    m_clear->move(width() - static_cast<int>(kRight) - kClearArea, (height() - kClearArea) / 2);
}

void SelectionBanner::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qColor(theme.accent), 1.2));
    p.setBrush(qColor(theme.surfaceRaised));
    // The inset is half the 1.2-pixel pen, so the border is not clipped at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 9, 9);

    const double midY = height() / 2.0;
    paintLineIcon(p, LineIcon::target, QRectF(kLeft, midY - kIconSize / 2, kIconSize, kIconSize),
                  qColor(theme.accentIn));
    const double leadX = kLeft + kIconSize + kIconGap;
    p.setFont(leadFont());
    p.setPen(qColor(theme.textDim));
    // The box runs up to labelX, so it includes the 7-pixel gap and the lead text has room to
    // spare.
    p.drawText(QRectF(leadX, 0, labelX() - leadX, height()), Qt::AlignLeft | Qt::AlignVCenter,
               kLead);
    p.setFont(labelFont());
    p.setPen(qColor(theme.textStrong));
    p.drawText(QRectF(labelX(), 0, labelRoom(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               shownLabel());
}

}  // namespace tovrel
