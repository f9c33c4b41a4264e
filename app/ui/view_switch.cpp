/*
 * Draws a two-part switch whose chosen half is a raised pill on a track. A click only runs the
 * callback; the look changes when the owner calls setShownView(), which passes the new state to
 * both segments. Each segment turns that state into a number from 0 to 1, which its animation
 * moves and its painting reads.
 */
#include "app/ui/view_switch.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>
#include <utility>

#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

constexpr int kTrackInset = 2;

QFont segmentFont() { return themeFont(13, QFont::Medium); }

}  // namespace

ViewSegment::ViewSegment(MapView view, const QString& label, QWidget* parent)
    : Clickable<QAbstractButton>(parent), m_view(view) {
    setText(label);
    setAccessibleName(label);
    // Checkable for the state it reports. The empty nextCheckState() keeps a click from flipping
    // it, so the check follows setShown().
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setFont(segmentFont());
    // Measured from the text and font, so both have to be set before this line.
    setFixedSize(sizeHint());
    m_look.setDuration(150);
    connect(&m_look, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownness = value.toDouble();
        update();
    });
}

QSize ViewSegment::sizeHint() const {
    // Rounded up so that a fraction of a pixel is not lost: a text 50.2 wide gives 51 + 2 * 14 =
    // 79.
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(textWidth)) + 2 * kSideInset, kHeight};
}

void ViewSegment::setShown(bool shown, bool animate) {
    setChecked(shown);
    const double target = shown ? 1.0 : 0.0;
    m_look.stop();
    if (!animate || m_shownness == target) {
        m_shownness = target;
        update();
        return;
    }
    // Starts from the value now on screen, so a segment sent back at 0.4 returns to 0 from there
    // instead of jumping to 1 first.
    m_look.setStartValue(m_shownness);
    m_look.setEndValue(target);
    m_look.start();
}

void ViewSegment::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_shownness > 0) {
        QColor fill = qColor(theme.activeSegment);
        // Scales the theme colour's own alpha, so a translucent fill would not turn opaque.
        fill.setAlphaF(fill.alphaF() * static_cast<float>(m_shownness));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    p.setPen(qColor(lerpArgb(theme.textDim, theme.textStrong, m_shownness)));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(qColor(theme.accent), 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the one-pixel line's centre inside the edge, so its outer half
        // is not clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

ViewSwitch::ViewSwitch(std::function<void(MapView)> onFlip, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("view-switch"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTrackInset, kTrackInset, kTrackInset, kTrackInset);
    row->setSpacing(0);
    // segment() relies on this order: location at index 0, jurisdiction at 1. The switch is the
    // parent of both and deletes them.
    m_segments = {new ViewSegment(MapView::location, QStringLiteral("Location"), this),
                  new ViewSegment(MapView::jurisdiction, QStringLiteral("Jurisdiction"), this)};
    for (ViewSegment* segment : m_segments) {
        row->addWidget(segment);
        connect(segment, &QAbstractButton::clicked, this, [segment, onFlip] {
            if (onFlip) onFlip(segment->view());
        });
    }
    // Matches the initial m_shown. setShownView() returns early for that view, so without this
    // line neither segment would be raised at first.
    m_segments[0]->setShown(true, false);
    // Sums the segments' widths, so it has to come after they exist.
    setFixedSize(sizeHint());
}

ViewSegment& ViewSwitch::segment(MapView view) {
    return *m_segments[view == MapView::location ? 0 : 1];
}

void ViewSwitch::setShownView(MapView view) {
    if (view == m_shown) return;
    m_shown = view;
    // Only a switch on screen animates; the first inputs show at once.
    for (ViewSegment* segment : m_segments) {
        segment->setShown(segment->view() == view, isVisible());
    }
}

QSize ViewSwitch::sizeHint() const {
    int width = 2 * kTrackInset;
    for (const ViewSegment* segment : m_segments) width += segment->sizeHint().width();
    return {width, ViewSegment::kHeight + 2 * kTrackInset};
}

void ViewSwitch::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qColor(theme.controlBorder), 1));
    p.setBrush(qColor(theme.tileFill));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

}  // namespace tovrel
