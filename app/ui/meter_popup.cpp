/*
 * Lays out, places and paints the tray's pop-up from one MeterPicture. setPicture stores the
 * picture and resizes the window to fit it, popUpAt then uses that size to find a place on the
 * screen, and paintEvent draws everything except the settings entry. That entry is a child widget
 * that reads its colours from the same picture when it paints. contentHeight and paintEvent add up
 * the same constants separately, so a change to the layout has to be made in both.
 */
#include "app/ui/meter_popup.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "app/ui/theme_fonts.h"

namespace tovrel {
namespace {

// Heights and widths in pixels. kMeterHeight has to stay below kAppRow, or the bars of
// neighbouring rows would touch.
constexpr int kPad = 14;
constexpr int kCaption = 16;
constexpr int kCountryLine = 20;
constexpr int kOperatorLine = 18;
constexpr int kGap = 12;
constexpr int kSplitHeight = 8;
constexpr int kAppRow = 30;
constexpr int kEntryHeight = 32;
constexpr int kSlotWidth = 5;
constexpr int kSlotGap = 2;
constexpr int kMeterHeight = 22;

QFont captionFont() { return themeFont(10.5, QFont::DemiBold); }
QFont countryFont() { return themeFont(14, QFont::DemiBold); }
QFont bodyFont() { return themeFont(12); }
QFont nameFont() { return themeFont(12, QFont::Medium); }
QFont chipFont() { return themeFont(10.5, QFont::DemiBold); }

// The "Settings…" entry: a full-width row with the raised surface under the pointer.
class SettingsEntry : public Clickable<QAbstractButton> {
  public:
    // Only the reference is stored, because the pop-up is still being constructed at this point.
    // Its picture is read later, on each paint, so a new payload needs no call to change the
    // colours here.
    explicit SettingsEntry(const MeterPopup& popup, QWidget* parent)
        : Clickable<QAbstractButton>(parent), m_popup(popup) {
        setText(QStringLiteral("Settings…"));
        // Makes Qt send the hover events on which event() repaints the row.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const MeterPicture& p = m_popup.picture();
        // Without hover or press no background is painted, so the pop-up's surface and its
        // dividing line show through.
        if (underMouse() || isDown()) painter.fillRect(rect(), p.surfaceRaised);
        painter.setPen(p.textStrong);
        painter.setFont(bodyFont());
        painter.drawText(rect().adjusted(kPad, 0, -kPad, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
        return QAbstractButton::event(e);
    }

  private:
    const MeterPopup& m_popup;
};

}  // namespace

MeterPopup::MeterPopup(std::function<void()> onSettings, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      m_settings(new SettingsEntry(*this, this)) {
    setAttribute(Qt::WA_TranslucentBackground, false);
    connect(m_settings, &QAbstractButton::clicked, this,
            [this, onSettings = std::move(onSettings)] {
                // Hidden first, so that the pop-up and its mouse grab are gone before the callback
                // runs, which may open a window.
                hide();
                if (onSettings) onSettings();
            });
    // The picture is still empty here, so the height is that of the placeholder layout: 153 pixels
    // of content plus 32 for the entry, 185 in all.
    setFixedSize(kWidth, contentHeight() + kEntryHeight);
    m_settings->setGeometry(0, contentHeight(), kWidth, kEntryHeight);
}

// Resizes the window but does not move it. Call this before popUpAt, which places the pop-up by
// its current size.
void MeterPopup::setPicture(const MeterPicture& picture) {
    m_picture = picture;
    const int content = contentHeight();
    setFixedSize(kWidth, content + kEntryHeight);
    m_settings->setGeometry(0, content, kWidth, kEntryHeight);
    update();
    m_settings->update();
}

// Returns the wrapped height of the sentence plus the gap below it, or 0 without a sentence, so
// that an empty one leaves no double gap. Two lines measuring 30 pixels together give 42. The 1000
// only offers the wrapping enough height and is not part of the result.
int MeterPopup::sentenceHeight() const {
    if (m_picture.sentence.isEmpty()) return 0;
    const QFontMetrics metrics(bodyFont());
    return metrics
               .boundingRect(QRect(0, 0, kWidth - 2 * kPad, 1000), Qt::TextWordWrap,
                             m_picture.sentence)
               .height() +
           kGap;
}

int MeterPopup::contentHeight() const {
    const int apps = static_cast<int>(m_picture.apps.size());
    // At least one row is reserved, for the text shown when there are no apps. Without a sentence,
    // no app or one app gives 153 and three apps give 213.
    return kPad + kCaption + kCountryLine + kOperatorLine + kGap + sentenceHeight() + kSplitHeight +
           kGap + kCaption + std::max(apps, 1) * kAppRow + kPad / 2;
}

// Starts below the anchor's left corner, or at the pointer when the anchor is empty, and then
// moves the rectangle into the screen's available area before showing it.
void MeterPopup::popUpAt(const QRect& anchor) {
    const QPoint at = anchor.isEmpty() ? QCursor::pos() : anchor.bottomLeft();
    const QScreen* screen = QGuiApplication::screenAt(at);
    // screenAt returns null for a point that lies on no screen.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    QRect place(at, size());
    if (screen != nullptr) {
        const QRect room = screen->availableGeometry();
        // A tray at the bottom of the screen opens the pop-up upwards.
        if (place.bottom() > room.bottom())
            place.moveBottom(anchor.isEmpty() ? at.y() : anchor.top());
        // On a screen 1920 wide starting at 0, a pop-up at x = 1800 would end at 2119 and is moved
        // to start at 1600. Left and top are corrected last, so they win when the pop-up is larger
        // than the room.
        if (place.right() > room.right()) place.moveRight(room.right());
        if (place.left() < room.left()) place.moveLeft(room.left());
        if (place.top() < room.top()) place.moveTop(room.top());
    }
    move(place.topLeft());
    show();
    raise();
}

// Draws from top to bottom, with y as the top of the next block. Each block moves y on by the
// constants that contentHeight counts for it.
void MeterPopup::paintEvent(QPaintEvent*) {
    const MeterPicture& p = m_picture;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), p.surface);
    painter.setPen(p.border);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const int inner = kWidth - 2 * kPad;
    int y = kPad;

    painter.setFont(captionFont());
    painter.setPen(p.textFaint);
    painter.drawText(QRect(kPad, y, inner, kCaption), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("LATEST DESTINATION"));
    y += kCaption;

    // An empty country stands for no destination so far, and the placeholder text is then drawn in
    // the dim colour.
    const bool nothingYet = p.latestCountry.isEmpty();
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.latestColour);
    // An 8-pixel dot centred in the line's height; the texts beside it start 16 pixels in, which
    // keeps both lines aligned.
    painter.drawEllipse(QRectF(kPad, y + kCountryLine / 2.0 - 4, 8, 8));
    painter.setFont(countryFont());
    painter.setPen(nothingYet ? p.textDim : p.textStrong);
    painter.drawText(QRect(kPad + 16, y, inner - 16, kCountryLine),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     nothingYet ? QStringLiteral("Nothing sent yet") : p.latestCountry);
    y += kCountryLine;
    painter.setFont(bodyFont());
    painter.setPen(p.textDim);
    painter.drawText(
        QRect(kPad + 16, y, inner - 16, kOperatorLine), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bodyFont()).elidedText(p.latestOperator, Qt::ElideRight, inner - 16));
    y += kOperatorLine + kGap;

    if (!p.sentence.isEmpty()) {
        // The gap is taken off again to get the text's own height. Font and width must match those
        // in sentenceHeight, or the text would wrap differently from what was measured.
        const int height = sentenceHeight() - kGap;
        painter.setPen(p.textStrong);
        painter.drawText(QRect(kPad, y, inner, height), Qt::TextWordWrap | Qt::AlignLeft,
                         p.sentence);
        y += height + kGap;
    }

    // The split of what was sent, one segment per class, on a faint track.
    QPainterPath track;
    track.addRoundedRect(QRectF(kPad, y, inner, kSplitHeight), kSplitHeight / 2.0,
                         kSplitHeight / 2.0);
    // The clip rounds the ends of the bar and cuts off shares that add up to more than 1. It has
    // to be undone by restore, or the texts below would be clipped away.
    painter.save();
    painter.setClipPath(track);
    painter.fillRect(QRectF(kPad, y, inner, kSplitHeight), p.controlBorder);
    double x = kPad;
    for (const MeterPicture::Share& share : p.split) {
        // The fractions are used as they come: 0.5 of the 292 inner pixels is 146. If they add up
        // to less than 1, the track stays visible on the right.
        const double width = share.fraction * inner;
        painter.fillRect(QRectF(x, y, width, kSplitHeight), share.colour);
        x += width;
    }
    painter.restore();
    y += kSplitHeight + kGap;

    painter.setFont(captionFont());
    painter.setPen(p.textFaint);
    painter.drawText(QRect(kPad, y, inner, kCaption), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("BUSIEST APPS"));
    y += kCaption;

    if (p.apps.empty()) {
        painter.setFont(bodyFont());
        painter.setPen(p.textDim);
        painter.drawText(QRect(kPad, y, inner, kAppRow), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("No app is moving data"));
    }
    // Six slots of 5 and five gaps of 2 make 40 pixels, so the meter starts at x = 266 and ends at
    // the right padding.
    const int meterWidth = 6 * kSlotWidth + 5 * kSlotGap;
    for (const MeterPicture::App& app : p.apps) {
        const int meterLeft = kPad + inner - meterWidth;
        // Mirror meter: out above the middle line, in below, on one scale.
        const double middle = y + kAppRow / 2.0;
        // Each direction gets 11 pixels, so a value of 0.5 draws a bar of 5.5. Full bars leave 4
        // pixels free above and below in the 30-pixel row.
        const double half = kMeterHeight / 2.0;
        for (std::size_t i = 0; i < app.bars.size(); ++i) {
            const double left = meterLeft + static_cast<double>(i) * (kSlotWidth + kSlotGap);
            const double out = std::max(app.bars[i].out * half, 0.0);
            const double in = std::max(app.bars[i].in * half, 0.0);
            painter.fillRect(QRectF(left, middle - out, kSlotWidth, out), p.accentOut);
            painter.fillRect(QRectF(left, middle, kSlotWidth, in), p.accentIn);
        }
        QPen hairline(p.border);
        hairline.setWidthF(1);
        painter.setPen(hairline);
        painter.drawLine(QPointF(meterLeft, middle), QPointF(meterLeft + meterWidth, middle));

        const QFontMetrics chipMetrics(chipFont());
        // The extra 12 pixels are 6 of padding on each side of the text. Without a chip the width
        // is 0 and the name gets the space.
        const int chipWidth = app.chip.isEmpty() ? 0 : chipMetrics.horizontalAdvance(app.chip) + 12;
        const int chipRight = meterLeft - 10;
        if (chipWidth > 0) {
            const QRectF chip(chipRight - chipWidth, middle - 9, chipWidth, 18);
            QColor fill = app.chipColour;
            fill.setAlphaF(0.14f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(chip, 9, 9);
            painter.setFont(chipFont());
            painter.setPen(app.chipColour);
            painter.drawText(chip, Qt::AlignCenter, app.chip);
        }
        // What remains between the left padding and the chip, less a gap of 8. The chip ends at
        // 256, so a 60-pixel chip leaves 174 for the name and no chip leaves 234.
        const int nameWidth = chipRight - chipWidth - 8 - kPad;
        QString name = app.name;
        // Added before the text is shortened, so the suffix counts towards the width; the colour
        // marks a blocked app as well.
        if (app.blocked) name += QStringLiteral(" · blocked");
        painter.setFont(nameFont());
        painter.setPen(app.blocked ? p.blocked : p.textStrong);
        painter.drawText(QRect(kPad, y, nameWidth, kAppRow), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(nameFont()).elidedText(name, Qt::ElideRight, nameWidth));
        y += kAppRow;
    }

    painter.setPen(p.border);
    // Taken from contentHeight and not from y, which stops short of the bottom padding. The line
    // lies in the top pixel row of the settings entry, so the entry's hover background covers it.
    const int line = contentHeight();
    painter.drawLine(QPointF(1, line + 0.5), QPointF(kWidth - 1, line + 0.5));
}

}  // namespace tovrel
