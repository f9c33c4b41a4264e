#pragma once

#include <QPointer>
#include <QWidget>

#include "app/ui/settings_panel.h"

namespace tovrel {

// The settings panel shown modally over the window: it covers the whole window, so nothing
// under it takes a click, and holds the panel centred, at most 560 x 620, with rounded corners,
// a border and a soft shadow. A click outside the panel, Escape, the panel's close button and
// "Done" close it; closing discards the panel's own state. It deletes itself once closed.
class SettingsDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMaxWidth = 560;
    static constexpr int kMaxHeight = 620;

    // Opens over `window`; `callbacks.onClose` is called after the dialog has closed.
    SettingsDialog(SettingsPanelCallbacks callbacks, const SettingsPanelInputs& inputs,
                   QWidget& window);

    SettingsPanel& panel() { return *m_panel; }
    void dismiss();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QRect panelRect() const;
    void place();

    std::function<void()> m_onClosed;
    SettingsPanel* m_panel;
    bool m_closing = false;
};

}  // namespace tovrel
