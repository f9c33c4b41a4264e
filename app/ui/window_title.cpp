/*
 * Draws the title in two parts that share one left inset: the mascot is a child widget moved into
 * place, and the text is painted to its right. Both setters may change that inset, so they move
 * the mascot, have the layout ask for the size again and repaint. A resize centres the mascot
 * again, since its top depends on the height.
 */
#include "app/ui/window_title.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <utility>

#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"
#include "app/ui/title_tovrel.h"

namespace tovrel {
namespace {

const QString kTitle = QStringLiteral("Tovrel");

QFont titleFont() { return themeFont(13, QFont::DemiBold); }

}  // namespace

WindowTitle::WindowTitle(std::function<void()> onDrag, std::function<void(const QPoint&)> onMenu,
                         QWidget* parent)
    : DragArea({std::move(onDrag), {}, std::move(onMenu)}, parent) {
    setObjectName(QStringLiteral("window-title"));
    m_mascot = new TitleTovrel(this);
    placeMascot();
}

void WindowTitle::setFullScreen(bool fullScreen) {
    if (fullScreen == m_fullScreen) return;
    m_fullScreen = fullScreen;
    // The inset can change without a resize event, so the mascot must be moved here. With window
    // buttons on, full screen takes it from 84 to 14.
    placeMascot();
    updateGeometry();
    update();
}

void WindowTitle::setWindowButtons(bool windowButtons) {
    if (windowButtons == m_windowButtons) return;
    m_windowButtons = windowButtons;
    placeMascot();
    updateGeometry();
    update();
}

QSize WindowTitle::sizeHint() const {
    const double textWidth = QFontMetricsF(titleFont()).horizontalAdvance(kTitle);
    // Rounded up, because a text box a fraction too narrow would elide the title.
    const int width = inset() + m_mascot->width() + kGap + static_cast<int>(std::ceil(textWidth));
    return {width, m_mascot->height()};
}

void WindowTitle::placeMascot() { m_mascot->move(inset(), (height() - m_mascot->height()) / 2); }

void WindowTitle::resizeEvent(QResizeEvent*) { placeMascot(); }

void WindowTitle::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.setFont(titleFont());
    p.setPen(qColor(theme.text));
    const int x = inset() + m_mascot->width() + kGap;
    const QRect textBox(x, 0, std::max(0, width() - x), height());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(kTitle, Qt::ElideRight, textBox.width()));
}

}  // namespace tovrel
