#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

#include "app/model/map_view.h"
#include "app/model/traffic_filter.h"
#include "app/ui/toolbar_layout.h"

namespace tovrel {

class DragArea;
class FilterMenu;
class SearchField;
class ToolbarIconButton;
class ViewSwitch;
class WindowTitle;

// What the toolbar shows; the window passes a new value on every rebuild.
struct ToolbarInputs {
    TrafficFilter filter;
    MapView listView = MapView::location;   // how the filter menu's caption reads
    MapView shownView = MapView::location;  // the map controller's target view while a flip
                                            // runs, else its current view
    double sidebarWidth = 0;
    bool fullScreen = false;
    // The window's buttons sit over the toolbar (macOS); elsewhere the system's title bar holds
    // them and the title needs no room for them.
    bool windowButtons = true;

    bool operator==(const ToolbarInputs&) const = default;
};

// How the toolbar calls back; set once.
struct ToolbarCallbacks {
    std::function<void(const QString& text)> onSearchChanged;
    std::function<void()> onClearSearch;
    std::function<void(const TrafficFilter& filter)> onFilterChanged;
    std::function<void(MapView view)> onFlip;  // MapController.flip
    std::function<void()> onOpenSettings;
    std::function<void()> onDrag;         // the window channel's "drag"
    std::function<void()> onDoubleClick;  // the window channel's "doubleClick"
    // A context-menu request in the title or the gaps, at a global position; the native side's
    // application menu ("Check for Updates…") shows there.
    std::function<void(const QPoint& globalPos)> onTitleMenu;
};

// The 52-pixel band at the top of the window, which is also its title bar: the title with the
// mascot, the view switch centred over the map area, the search field, the filter menu and the
// settings button. Its empty parts drag the window.
class Toolbar : public QWidget {
    Q_OBJECT

  public:
    explicit Toolbar(ToolbarCallbacks callbacks, QWidget* parent = nullptr);

    void setInputs(const ToolbarInputs& inputs);
    const ToolbarInputs& inputs() const { return m_inputs; }

    SearchField& searchField() { return *m_search; }
    ViewSwitch& viewSwitch() { return *m_viewSwitch; }
    FilterMenu& filterMenu() { return *m_filterMenu; }
    WindowTitle& title() { return *m_title; }
    // The regions as last laid out.
    const ToolbarLayout& regions() const { return m_layout; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void relayout();

    ToolbarCallbacks m_callbacks;
    ToolbarInputs m_inputs;
    ToolbarLayout m_layout;
    WindowTitle* m_title;
    DragArea* m_leftGap;
    DragArea* m_rightGap;
    ViewSwitch* m_viewSwitch;
    QWidget* m_tools;
    SearchField* m_search;
    FilterMenu* m_filterMenu;
    ToolbarIconButton* m_settings;
};

}  // namespace tovrel
