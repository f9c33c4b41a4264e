#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace tovrel {

// A pane's place in the window: its background and one-pixel lines on the given edges. Panes
// that are not built yet show only this.
class PanePlace : public QWidget {
    Q_OBJECT

  public:
    explicit PanePlace(QWidget* parent = nullptr);
    void setColours(QColor fill, Qt::Edges lines = {}, QColor line = {});

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_fill;
    Qt::Edges m_lines;
    QColor m_line;
};

// The invisible handle over the sidebar's right edge: 6 pixels wide, the left-right resize
// cursor. Reports the pointer's x in window coordinates.
class SidebarHandle : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 6;

    struct Callbacks {
        std::function<void(double windowX)> started;
        std::function<void(double windowX)> moved;
        std::function<void()> ended;  // end and cancel alike
    };

    SidebarHandle(Callbacks callbacks, QWidget* parent = nullptr);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    double windowX(const QMouseEvent* event) const;

    Callbacks m_callbacks;
    bool m_dragging = false;
};

// The middle area: sidebar, centre pane and the 320-pixel summary column side by side, with
// the sidebar handle over the sidebar's right edge. Geometry only; the window owns the panes'
// contents and tells the area the sidebar width on every rebuild.
class MiddleArea : public QWidget {
    Q_OBJECT

  public:
    MiddleArea(SidebarHandle::Callbacks handleCallbacks, QWidget* parent = nullptr);

    PanePlace* sidebar() const { return m_sidebar; }
    PanePlace* centre() const { return m_centre; }
    PanePlace* summary() const { return m_summary; }

    void setSidebarWidth(double width);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    PanePlace* m_sidebar;
    PanePlace* m_centre;
    PanePlace* m_summary;
    SidebarHandle* m_handle;
    double m_sidebarWidth = 480;
};

}  // namespace tovrel
