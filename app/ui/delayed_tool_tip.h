#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace tovrel {

// Shows a widget's tooltip after its own delay instead of the style's, while the pointer rests on
// the widget. The tooltip text is the widget's toolTip(), which is also its accessible
// description. Owned by the widget.
class DelayedToolTip : public QObject {
    Q_OBJECT

  public:
    DelayedToolTip(QWidget& widget, int delayMs);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& m_widget;
    QTimer m_timer;
};

}  // namespace tovrel
