#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app/ui/state/row_menu_items.h"
#include "app/ui/values/process_action.h"

namespace tovrel {

// An app row's menu: a pop-up of 32-pixel items with icons and 9-pixel dividers, rounded,
// bordered and raised. It reports once, when it closes: the chosen action, or none when it was
// dismissed. It deletes itself after closing. Keyboard: up and down move, Return chooses,
// Escape closes.
class RowMenu : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kItemHeight = 32;
    static constexpr int kDividerHeight = 9;

    RowMenu(std::vector<RowMenuItem> items,
            std::function<void(std::optional<ProcessAction>)> onClosed, QWidget* parent);

    // Opens with the menu's own top-left corner at `globalPos`, kept on the screen.
    void popup(const QPoint& globalPos);

    const std::vector<RowMenuItem>& items() const { return m_items; }
    // Chooses an action as a tap on its item would.
    void choose(ProcessAction action);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QSize bodySize() const;
    // The item under a point in the menu's coordinates; -1 for none or a divider.
    int itemAt(const QPoint& pos) const;
    QRectF itemRect(std::size_t index) const;
    // Moves the highlight to the next item up or down, past dividers, round the ends.
    void moveHover(int step);
    void finish(std::optional<ProcessAction> chosen);

    std::vector<RowMenuItem> m_items;
    std::function<void(std::optional<ProcessAction>)> m_onClosed;
    int m_margin = 0;  // room for the shadow around the body
    int m_hovered = -1;
    bool m_finished = false;
};

}  // namespace tovrel
