#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

namespace tovrel {

// An empty part of the toolbar that acts as the title bar: pressing and moving in it beyond the
// start-drag distance calls `onDrag` once per press, a double click calls `onDoubleClick` when
// given, and the context menu request calls `onMenu` with the global position when given.
class DragArea : public QWidget {
    Q_OBJECT

  public:
    struct Callbacks {
        std::function<void()> onDrag;
        std::function<void()> onDoubleClick;
        std::function<void(const QPoint& globalPos)> onMenu;
    };

    explicit DragArea(Callbacks callbacks, QWidget* parent = nullptr);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    Callbacks m_callbacks;
    bool m_pressed = false;
    bool m_dragSent = false;
    QPointF m_pressedAt;  // global position of the press
};

}  // namespace tovrel
