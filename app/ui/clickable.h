#pragma once

#include <QWidget>

namespace tovrel {

// Shows the pointing-hand cursor while the pointer is over a tappable control, and the ordinary
// arrow once it is no longer tappable. Every tappable control of the window goes through here.
inline void setClickable(QWidget& control, bool clickable = true) {
    if (clickable) {
        control.setCursor(Qt::PointingHandCursor);
    } else {
        control.unsetCursor();
    }
}

// A widget that is tappable from the start: `Clickable<QAbstractButton>`.
template <class Widget>
class Clickable : public Widget {
  public:
    explicit Clickable(QWidget* parent = nullptr) : Widget(parent) { setClickable(*this); }
};

}  // namespace tovrel
