#pragma once

#include "app/ui/drag_area.h"

namespace tovrel {

class TitleTovrel;

// The title at the toolbar's left end (`_WindowTitle`): room for the window's own buttons (84
// pixels, or 14 in full screen), the mascot, an 8-pixel gap and "Tovrel". The whole title
// drags the window, but a double click on it does nothing.
class WindowTitle : public DragArea {
    Q_OBJECT

  public:
    static constexpr int kInset = 84;
    static constexpr int kFullScreenInset = 14;
    static constexpr int kGap = 8;

    WindowTitle(std::function<void()> onDrag, std::function<void(const QPoint&)> onMenu,
                QWidget* parent = nullptr);

    void setFullScreen(bool fullScreen);
    TitleTovrel& mascot() { return *m_mascot; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int inset() const { return m_fullScreen ? kFullScreenInset : kInset; }
    void placeMascot();

    TitleTovrel* m_mascot;
    bool m_fullScreen = false;
};

}  // namespace tovrel
