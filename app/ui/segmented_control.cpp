#include "app/ui/segmented_control.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

constexpr int kTrackInset = 2;
constexpr int kSideInset = 12;

}  // namespace

ChoiceSegment::ChoiceSegment(const QString& label, QWidget* parent)
    : Clickable<QAbstractButton>(parent) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setFont(themeFont(12, QFont::Medium));
    setFixedSize(sizeHint());
}

QSize ChoiceSegment::sizeHint() const {
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(textWidth)) + 2 * kSideInset, kHeight};
}

void ChoiceSegment::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(theme.activeSegment));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    p.setPen(qColor(isChecked() ? theme.textStrong : theme.textDim));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(qColor(theme.accent), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

SegmentedControl::SegmentedControl(const std::vector<QString>& labels, std::size_t current,
                                   std::function<void(std::size_t)> onChoose, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTrackInset, kTrackInset, kTrackInset, kTrackInset);
    row->setSpacing(0);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* segment = new ChoiceSegment(labels[i], this);
        segment->setChecked(i == current);
        row->addWidget(segment);
        connect(segment, &QAbstractButton::clicked, this, [onChoose, i] {
            if (onChoose) onChoose(i);
        });
        m_segments.push_back(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qColor(theme.controlBorder), 1));
    p.setBrush(qColor(theme.tileFill));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

}  // namespace tovrel
