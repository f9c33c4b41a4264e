/*
 * Shows the current sort as a pill with a label and a cross button, and leaves the clearing to the
 * callback, which goes straight to the button. The spacing constants tie sizeHint(), resizeEvent()
 * and paintEvent() together: they divide the same width, so a change to one part has to hold in
 * all three.
 */
#include "app/ui/sort_chip.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/ui/cross_button.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

constexpr double kLeft = 8;
constexpr double kRight = 2;
constexpr double kCrossGap = 2;
constexpr int kCrossArea = 18;

// Used for measuring and for painting, so the hinted width fits the drawn text.
QFont labelFont() { return themeFont(11.5); }

}  // namespace

SortChip::SortChip(std::function<void()> onClear, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sort-chip"));
    m_clear = new CrossButton({.area = kCrossArea,
                               .crossSize = 12,
                               .colour = &TovrelTheme::textDim,
                               .toolTip = QStringLiteral("Most active first"),
                               .toolTipDelayMs = 400,
                               .accessibleName = QStringLiteral("Sort by activity")},
                              std::move(onClear), this);
    m_clear->setObjectName(QStringLiteral("sort-clear"));
}

void SortChip::setLabel(const QString& label) {
    if (label == m_label) return;
    m_label = label;
    setAccessibleName(label);
    // The hint depends on the label, so a layout has to ask again; update() is still needed for a
    // new label of equal width.
    updateGeometry();
    update();
}

QSize SortChip::sizeHint() const {
    // A label 70.2 wide gives 8 + 70.2 + 2 + 18 + 2 = 100.2, rounded up to 101.
    const double width = kLeft + QFontMetricsF(labelFont()).horizontalAdvance(m_label) + kCrossGap +
                         kCrossArea + kRight;
    return {static_cast<int>(std::ceil(width)), kHeight};
}

void SortChip::resizeEvent(QResizeEvent*) {
    // At width 101 the cross starts at 101 - 2 - 18 = 81.
    m_clear->move(width() - static_cast<int>(kRight) - kCrossArea, (height() - kCrossArea) / 2);
}

void SortChip::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qColor(theme.controlBorder), 1));
    p.setBrush(qColor(theme.controlFill));
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
    p.setFont(labelFont());
    p.setPen(qColor(theme.text));
    // What the cross and the gaps leave: 71 of 101, enough for the 70.2 label. A narrower chip
    // cuts it with an ellipsis.
    const QRectF text(kLeft, 0, width() - kLeft - kCrossGap - kCrossArea - kRight, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(p.font()).elidedText(m_label, Qt::ElideRight, text.width()));
}

}  // namespace tovrel
