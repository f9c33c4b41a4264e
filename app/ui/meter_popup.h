#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

#include "app/ui/clickable.h"
#include "app/ui/meter_picture.h"

namespace tovrel {

// The tray's drop-down: the latest destination, the sentence, the split bar of what was sent
// and the three busiest apps with their slots, in the payload's colours, and a "Settings…"
// entry at the bottom that calls `onSettings` and closes the pop-up.
class MeterPopup : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 320;

    explicit MeterPopup(std::function<void()> onSettings, QWidget* parent = nullptr);

    void setPicture(const MeterPicture& picture);
    const MeterPicture& picture() const { return m_picture; }
    QAbstractButton& settingsEntry() { return *m_settings; }

    // Shows the pop-up next to `anchor` (the tray icon's rectangle in global coordinates, or an
    // empty one at the pointer), kept on the screen it is on.
    void popUpAt(const QRect& anchor);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int contentHeight() const;
    int sentenceHeight() const;

    MeterPicture m_picture;
    QAbstractButton* m_settings;
};

}  // namespace tovrel
