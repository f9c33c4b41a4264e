#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "app/model/map_view.h"
#include "app/model/traffic_filter.h"
#include "app/ui/filter_menu_entries.h"

namespace tovrel {

class ToolbarIconButton;

// The menu that the filter button opens just below itself: captions, choices with their check
// marks and dividers, drawn in the menu colours. Choosing an enabled choice closes the menu and
// calls `onChoose` with its filter. Keyboard: up and down move, Return chooses, Escape closes.
class FilterMenuPopup : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 232;

    FilterMenuPopup(std::vector<FilterMenuEntry> entries,
                    std::function<void(const TrafficFilter&)> onChoose, QWidget* parent);

    const std::vector<FilterMenuEntry>& entries() const { return m_entries; }
    // Chooses the entry at `index` as a click would; disabled entries and captions do nothing.
    void choose(std::size_t index);
    // The entry under `point` (in this widget's coordinates), if any.
    std::optional<std::size_t> entryAt(const QPoint& point) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QRectF entryRect(std::size_t index) const;
    void moveHover(int step);

    std::vector<FilterMenuEntry> m_entries;
    std::function<void(const TrafficFilter&)> m_onChoose;
    std::optional<std::size_t> m_hovered;
    int m_margin = 0;  // room for the shadow around the menu body
};

// The toolbar's filter button and its menu. The button carries a badge while the filter is
// active; each choice calls `onChanged`, also when it equals the current filter.
class FilterMenu : public QWidget {
    Q_OBJECT

  public:
    explicit FilterMenu(std::function<void(const TrafficFilter&)> onChanged,
                        QWidget* parent = nullptr);

    void setInputs(const TrafficFilter& filter, MapView listView);
    // Opens the menu below the button; returns it (it deletes itself when closed).
    FilterMenuPopup* open();
    ToolbarIconButton& button() { return *m_button; }

  private:
    std::function<void(const TrafficFilter&)> m_onChanged;
    ToolbarIconButton* m_button;
    TrafficFilter m_filter;
    MapView m_listView = MapView::location;
};

}  // namespace tovrel
