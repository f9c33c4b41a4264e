/*
 * Places the window's three panes side by side and lets the user drag the edge between the first
 * two. SidebarHandle does not resize anything itself: it reports the start, the moves and the end
 * of a drag through callbacks. The new width comes back through setSidebarWidth, which lays out
 * the panes and the handle again, as a resize does.
 */
#include "app/ui/middle_area.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "app/ui/state/window_layout.h"

namespace tovrel {

PanePlace::PanePlace(QWidget* parent) : QWidget(parent) {}

void PanePlace::setColours(QColor fill, Qt::Edges lines, QColor line) {
    // Setting the same colours again costs no repaint.
    if (fill == m_fill && lines == m_lines && line == m_line) return;
    m_fill = fill;
    m_lines = lines;
    m_line = line;
    update();
}

void PanePlace::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    if (m_lines & Qt::RightEdge) p.fillRect(QRect(width() - 1, 0, 1, height()), m_line);
    if (m_lines & Qt::LeftEdge) p.fillRect(QRect(0, 0, 1, height()), m_line);
    if (m_lines & Qt::TopEdge) p.fillRect(QRect(0, 0, width(), 1), m_line);
}

SidebarHandle::SidebarHandle(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
    setCursor(Qt::SizeHorCursor);
    setObjectName(QStringLiteral("sidebar-handle"));
}

double SidebarHandle::windowX(const QMouseEvent* event) const {
    // The handle moves along with the sidebar during a drag, so an x relative to the handle would
    // shift under the pointer; the window's x does not.
    return event->scenePosition().x();  // for widgets: relative to the top-level window
}

void SidebarHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    if (m_callbacks.started) m_callbacks.started(windowX(event));
}

void SidebarHandle::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && m_callbacks.moved) m_callbacks.moved(windowX(event));
}

void SidebarHandle::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only after a left press here, so ended is not called without a drag.
    if (event->button() != Qt::LeftButton || !m_dragging) return;
    m_dragging = false;
    if (m_callbacks.ended) m_callbacks.ended();
}

void SidebarHandle::changeEvent(QEvent* event) {
    // A drag that loses its window (hidden, disabled) is cancelled like a release.
    if (m_dragging && (event->type() == QEvent::EnabledChange || !isVisible())) {
        m_dragging = false;
        if (m_callbacks.ended) m_callbacks.ended();
    }
    QWidget::changeEvent(event);
}

MiddleArea::MiddleArea(SidebarHandle::Callbacks handleCallbacks, QWidget* parent)
    : QWidget(parent),
      m_sidebar(new PanePlace(this)),
      m_centre(new PanePlace(this)),
      m_summary(new PanePlace(this)),
      m_handle(new SidebarHandle(std::move(handleCallbacks), this)) {
    // The handle overlaps both the sidebar and the centre and has to lie above them to get the
    // mouse.
    m_handle->raise();
}

void MiddleArea::setSidebarWidth(double width) {
    if (width == m_sidebarWidth) return;
    m_sidebarWidth = width;
    place();
}

void MiddleArea::resizeEvent(QResizeEvent*) { place(); }

void MiddleArea::place() {
    const int h = height();
    const int sidebar = static_cast<int>(std::lround(m_sidebarWidth));
    const int summary = static_cast<int>(kSummaryWidth);
    // A width of 1200 with a sidebar of 480 and a summary of 320 leaves 400. In a narrower window
    // the centre shrinks to 0 first, and the summary then runs past the right edge.
    const int centre = std::max(0, width() - sidebar - summary);
    m_sidebar->setGeometry(0, 0, sidebar, h);
    m_centre->setGeometry(sidebar, 0, centre, h);
    m_summary->setGeometry(sidebar + centre, 0, summary, h);
    // Centred on the edge: for a sidebar of 480 the handle covers x = 477 to 482.
    m_handle->setGeometry(sidebar - SidebarHandle::kWidth / 2, 0, SidebarHandle::kWidth, h);
}

}  // namespace tovrel
