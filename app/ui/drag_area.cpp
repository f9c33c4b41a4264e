#include "app/ui/drag_area.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

#include <utility>

namespace tovrel {

DragArea::DragArea(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {}

void DragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragSent = false;
    m_pressedAt = event->globalPosition();
    event->accept();
}

void DragArea::mouseMoveEvent(QMouseEvent* event) {
    // The native side moves the window for the rest of the press, so one call is enough. A
    // window move takes the pointer and swallows the release, so a tap that jitters by a pixel
    // or two (a poke on the mascot, half of a double click) must not start one.
    const bool moved = (event->globalPosition() - m_pressedAt).manhattanLength() >=
                       QApplication::startDragDistance();
    if (m_pressed && !m_dragSent && moved && (event->buttons() & Qt::LeftButton)) {
        m_dragSent = true;
        if (m_callbacks.onDrag) m_callbacks.onDrag();
    }
    event->accept();
}

void DragArea::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    m_dragSent = false;
    event->accept();
}

void DragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_callbacks.onDoubleClick) {
        m_pressed = false;
        m_callbacks.onDoubleClick();
        event->accept();
        return;
    }
    // Without a double-click action the second press is just another press.
    mousePressEvent(event);
}

void DragArea::contextMenuEvent(QContextMenuEvent* event) {
    if (m_callbacks.onMenu) {
        m_callbacks.onMenu(event->globalPos());
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}

}  // namespace tovrel
