/*
 * Watches its widget's events to drive a single-shot timer: entering starts it, while leaving,
 * pressing or hiding stops it and takes down a tooltip already showing.
 */
#include "app/ui/delayed_tool_tip.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace tovrel {

DelayedToolTip::DelayedToolTip(QWidget& widget, int delayMs) : QObject(&widget), m_widget(widget) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The text is read when the timer fires, so a tooltip changed during the wait shows its
        // new text and an emptied one shows nothing.
        if (m_widget.underMouse() && !m_widget.toolTip().isEmpty()) {
            QToolTip::showText(QCursor::pos(), m_widget.toolTip(), &m_widget);
        }
    });
    widget.installEventFilter(this);
}

bool DelayedToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_widget) return false;
    switch (event->type()) {
        case QEvent::ToolTip:
            return true;  // the style's own delay is replaced by ours
        case QEvent::Enter:
            m_timer.start();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            m_timer.stop();
            QToolTip::hideText();
            break;
        default:
            break;
    }
    // The widget still handles these events itself.
    return false;
}

}  // namespace tovrel
