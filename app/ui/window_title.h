#pragma once

#include "app/ui/drag_area.h"

namespace tovrel {

class TitleTovrel;

// The title at the toolbar's left end (`_WindowTitle`): room for the window's own buttons (84
// pixels where they sit in the toolbar, 14 in full screen or where the system draws a title bar
// of its own), the mascot, an 8-pixel gap and "Tovrel". The whole title drags the window, but a
// double click on it does nothing.
class WindowTitle : public DragArea {
    Q_OBJECT

  public:
    static constexpr int kInset = 84;
    static constexpr int kFullScreenInset = 14;
    static constexpr int kGap = 8;

    WindowTitle(std::function<void()> onDrag, std::function<void(const QPoint&)> onMenu,
                QWidget* parent = nullptr);

    void setFullScreen(bool fullScreen);
    // Whether the window's own buttons sit over the toolbar's left end (macOS).
    void setWindowButtons(bool windowButtons);
    TitleTovrel& mascot() { return *m_mascot; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int inset() const { return m_fullScreen || !m_windowButtons ? kFullScreenInset : kInset; }
    void placeMascot();

    TitleTovrel* m_mascot;
    bool m_fullScreen = false;
    bool m_windowButtons = true;
};

}  // namespace tovrel
