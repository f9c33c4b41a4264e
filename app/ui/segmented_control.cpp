/*
 * Builds a row of checkable buttons over a painted track. A click reports the segment's index but
 * leaves the checked state alone, because the segments override the button's toggling; the owner
 * moves the choice with setChecked. Layout and track painting are free functions, so another
 * widget can hold segments of its own and look the same.
 */
#include "app/ui/segmented_control.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {

ChoiceSegment::ChoiceSegment(const QString& label, SegmentLook look, QWidget* parent)
    : Clickable<QAbstractButton>(parent), m_look(look) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    // Segments can be reached with Tab, but a click does not move the focus to them.
    setFocusPolicy(Qt::TabFocus);
    setFont(themeFont(m_look.fontSize, QFont::Medium));
    // Comes after the text and font are set, because the hint measures one with the other.
    setFixedSize(sizeHint());
}

QSize ChoiceSegment::sizeHint() const {
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // Rounding up keeps the last letter from being clipped. With the default look, a label 40.3
    // wide gives 41 + 2 × 12 = 65 by 24 pixels.
    return {static_cast<int>(std::ceil(textWidth)) + 2 * m_look.sideInset, m_look.height};
}

void ChoiceSegment::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(theme.activeSegment));
        p.drawRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
    }
    p.setPen(qColor(isChecked() ? theme.textStrong : theme.textDim));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    // Drawn last, so the focus ring lies over the fill of a checked segment.
    if (hasFocus()) {
        p.setPen(QPen(qColor(theme.accent), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius,
                          m_look.radius);
    }
}

SegmentedControl::SegmentedControl(const std::vector<QString>& labels, std::size_t current,
                                   std::function<void(std::size_t)> onChoose, QWidget* parent)
    : QWidget(parent) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* segment = new ChoiceSegment(labels[i], SegmentLook{}, this);
        // A `current` beyond the last label leaves every segment unchecked.
        segment->setChecked(i == current);
        // Each connection holds its own copy of the callback and the index, so neither depends on
        // the constructor's arguments still existing.
        connect(segment, &QAbstractButton::clicked, this, [onChoose, i] {
            if (onChoose) onChoose(i);
        });
        m_segments.push_back(segment);
    }
    layOutSegments(*this, m_segments);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The radius of 8 is a default segment's 6 plus the inset of 2, which keeps the two curves
// parallel.
void SegmentedControl::paintEvent(QPaintEvent*) { paintSegmentTrack(*this, 8); }

// The track must not have a layout yet, as Qt refuses a second one. Adding a segment also makes it
// a child of the track.
void layOutSegments(QWidget& track, const std::vector<ChoiceSegment*>& segments) {
    auto* row = new QHBoxLayout(&track);
    row->setContentsMargins(kSegmentTrackInset, kSegmentTrackInset, kSegmentTrackInset,
                            kSegmentTrackInset);
    row->setSpacing(0);
    for (ChoiceSegment* segment : segments) row->addWidget(segment);
}

// Opens a painter on the track, so it belongs inside that widget's paint event.
void paintSegmentTrack(QWidget& track, double radius) {
    const TovrelTheme theme = tovrelThemeOf(&track);
    QPainter p(&track);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qColor(theme.controlBorder), 1));
    p.setBrush(qColor(theme.tileFill));
    p.drawRoundedRect(QRectF(track.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace tovrel
