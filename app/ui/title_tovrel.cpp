/*
 * Paints two pictures over each other, their opacities split by m_diveness, and takes the timing
 * from TitleTovrelState. Showing, a tap and the timer each hand the state the current clock and
 * then call sync, which starts a fade if the dive state has changed and sets the one-shot timer
 * for the next change. Hiding bypasses sync and puts everything at rest at once, so nothing ticks
 * off screen.
 */
#include "app/ui/title_tovrel.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/ui/clickable.h"
#include "assets/assets.h"

namespace tovrel {
namespace {

// Counts milliseconds from this call. The returned function keeps the timer alive, and copies of
// it read the same one.
std::function<std::int64_t()> monotonicClock() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return static_cast<std::int64_t>(timer->elapsed()); };
}

// The 2x picture on screens that need it; Qt does not pick "@2x" files for plain pixmaps.
QPixmap loadPicture(const QString& name, double devicePixelRatio) {
    initAssets();
    const bool sharp = devicePixelRatio > 1.0;
    QPixmap pixmap(QStringLiteral(":/assets/tovrel/%1%2.png").arg(name, sharp ? "@2x" : ""));
    // The ratio describes the picture, not the screen: a screen at 1.5 also gets the double-size
    // file, marked 2.0.
    if (sharp) pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

}  // namespace

TitleTovrel::TitleTovrel(QWidget* parent, std::function<std::int64_t()> clock)
    : QWidget(parent), m_clock(clock ? std::move(clock) : monotonicClock()) {
    setObjectName(QStringLiteral("title-tovrel"));
    setAccessibleName(QStringLiteral("Tovrel"));
    setClickable(*this);
    setFixedSize(sizeHint());
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TitleTovrel::advance);
    m_fade.setDuration(kFadeMs);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_diveness = value.toDouble();
        update();
    });
}

QSize TitleTovrel::sizeHint() const {
    // The width of 37.4 rounds up to 38, so the picture is not cut off.
    return {static_cast<int>(std::ceil(kWidth)), static_cast<int>(kSize)};
}

QString TitleTovrel::imageKey() const {
    return m_shownDiving ? QStringLiteral("tovrel-dive") : QStringLiteral("tovrel-idle");
}

void TitleTovrel::advance() {
    m_state.advance(m_clock());
    sync();
}

void TitleTovrel::sync() {
    // Without this check each tap would restart the fade. A new fade starts from the present
    // m_diveness, so turning round halfway causes no jump.
    if (m_state.isDiving() != m_shownDiving) {
        m_shownDiving = m_state.isDiving();
        m_fade.stop();
        m_fade.setStartValue(m_diveness);
        m_fade.setEndValue(m_shownDiving ? 1.0 : 0.0);
        m_fade.start();
    }
    m_timer.stop();
    if (const auto next = m_state.nextChangeAt()) {
        // An overdue change gives a wait of 0. The cap of one day keeps the value within an int; a
        // timer that fires early finds nothing due and is simply set again.
        const std::int64_t wait = std::max<std::int64_t>(0, *next - m_clock());
        m_timer.start(static_cast<int>(std::min<std::int64_t>(wait, 24 * 3600 * 1000)));
    }
}

void TitleTovrel::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the widget cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_state.poke(m_clock());
        sync();
    }
    event->accept();
}

void TitleTovrel::showEvent(QShowEvent* event) {
    // Loaded at the first show and kept, using the pixel ratio the widget has then.
    if (m_idle.isNull()) {
        m_idle = loadPicture(QStringLiteral("tovrel"), devicePixelRatioF());
        m_dive = loadPicture(QStringLiteral("dive"), devicePixelRatioF());
    }
    // The state must be on screen before sync, or it would report no next change and the timer
    // would stay off.
    m_state.show(m_clock());
    sync();
    QWidget::showEvent(event);
}

void TitleTovrel::hideEvent(QHideEvent* event) {
    m_state.hide();
    m_timer.stop();
    m_fade.stop();
    // Reset directly, without a fade, so the next show starts from the resting picture.
    m_shownDiving = false;
    m_diveness = 0;
    QWidget::hideEvent(event);
}

void TitleTovrel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box((width() - kWidth) / 2, (height() - kSize) / 2, kWidth, kSize);
    // At 0.25 the resting picture is drawn at 0.75 and the dive over it at 0.25. At either end the
    // invisible one is skipped.
    if (m_diveness < 1) {
        p.setOpacity(1 - m_diveness);
        p.drawPixmap(box, m_idle, m_idle.rect());
    }
    if (m_diveness > 0) {
        p.setOpacity(m_diveness);
        p.drawPixmap(box, m_dive, m_dive.rect());
    }
}

}  // namespace tovrel
