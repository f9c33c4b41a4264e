#pragma once

#include <QAbstractButton>

#include <functional>

#include "app/ui/line_icon.h"

namespace tovrel {

// A 28 x 28 icon button of the toolbar. Hovered, it gets a raised background and a stronger
// icon; with the badge flag a small dot marks it. The label is its tooltip (after 400 ms) and its
// accessible name. Without a tap callback it shows the ordinary arrow and does nothing.
class ToolbarIconButton : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kSize = 28;

    ToolbarIconButton(LineIcon icon, const QString& label, QWidget* parent = nullptr);

    void setTapCallback(std::function<void()> onTap);
    void setBadge(bool badge);
    bool hasBadge() const { return m_badge; }
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override { return {kSize, kSize}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    LineIcon m_icon;
    std::function<void()> m_onTap;
    bool m_badge = false;
    bool m_hovered = false;
};

}  // namespace tovrel
