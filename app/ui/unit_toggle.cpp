#include "app/ui/unit_toggle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

constexpr int kTrackInset = 2;
constexpr int kSideInset = 8;

}  // namespace

UnitSegment::UnitSegment(const QString& label, QWidget* parent)
    : Clickable<QAbstractButton>(parent) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setFont(themeFont(11, QFont::Medium));
    setFixedSize(sizeHint());
}

QSize UnitSegment::sizeHint() const {
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(textWidth)) + 2 * kSideInset, kHeight};
}

void UnitSegment::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(theme.activeSegment));
        p.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    p.setPen(qColor(isChecked() ? theme.textStrong : theme.textDim));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(qColor(theme.accent), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
}

UnitToggle::UnitToggle(std::function<void(bool)> onShowAmounts, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("unit-toggle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTrackInset, kTrackInset, kTrackInset, kTrackInset);
    row->setSpacing(0);
    m_segments = {new UnitSegment(QStringLiteral("%"), this),
                  new UnitSegment(QStringLiteral("bytes"), this)};
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        row->addWidget(m_segments[i]);
        const bool amounts = i == 1;
        connect(m_segments[i], &QAbstractButton::clicked, this, [onShowAmounts, amounts] {
            if (onShowAmounts) onShowAmounts(amounts);
        });
    }
    m_segments[0]->setChecked(true);
    setFixedSize(sizeHint());
}

void UnitToggle::setShowAmounts(bool showAmounts) {
    m_showAmounts = showAmounts;
    m_segments[0]->setChecked(!showAmounts);
    m_segments[1]->setChecked(showAmounts);
}

QSize UnitToggle::sizeHint() const {
    int width = 2 * kTrackInset;
    for (const UnitSegment* segment : m_segments) width += segment->sizeHint().width();
    return {width, UnitSegment::kHeight + 2 * kTrackInset};
}

void UnitToggle::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track of a two-way switch, so the chosen segment stands out in both themes (in the
    // light one the control fill and the chosen segment are both white).
    p.setPen(QPen(qColor(theme.controlBorder), 1));
    p.setBrush(qColor(theme.tileFill));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}

}  // namespace tovrel
