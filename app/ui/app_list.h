#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/history/period.h"
#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/ui/state/list_order.h"
#include "app/ui/state/list_texts.h"
#include "app/ui/state/row_order.h"
#include "app/ui/values/process_action.h"

namespace tovrel {

class AppRowsView;
class ListEmptyState;
class ListHeader;
class PeriodBar;
class RowMenu;

// What the app list shows; the window passes a new value on every rebuild.
struct AppListInputs {
    TrafficList records;  // the visible list, searched and filtered
    ListOrder order;
    std::optional<int64_t> feedClockMs;
    bool numbersAllowed = true;
    bool barsAllowed = true;
    ListChangeToken changeToken;
    std::optional<std::string> selectedApp;
    std::optional<std::string> selectedOperator;
    MapView listView = MapView::location;
    Period period = Period::all;
    std::optional<int64_t> historyHeldMs;  // now minus the history's oldest time
    std::set<std::string> blocked;
    // The row menu's actions that this build carries out; the others are left out.
    std::set<ProcessAction> offeredActions;
    std::size_t total = 0;  // apps in the period before search and filter
    std::string search;
    bool filterActive = false;
};

// How the app list calls back; set once.
struct AppListCallbacks {
    std::function<void(const ListOrder& order)> onOrder;
    std::function<void(std::optional<std::string> appId)> onAppSelected;
    std::function<void(const std::string& appId, const std::string& operatorName)>
        onOperatorSelected;
    std::function<void(const AppTraffic& record, ProcessAction action)> onRowAction;
    std::function<void(Period period)> onPeriod;
    std::function<void()> onExport;
    std::function<void()> onClearSearch;
    std::function<void()> onClearFilter;
};

// The sidebar's app list, filling the sidebar with its right border: the period bar, the column
// header, and one block per app (its row, and its operators when expanded) in a steady order, or an
// empty state when no app is shown. It keeps the order, the expanded apps and the open menu for its
// whole life.
class AppList : public QWidget {
    Q_OBJECT

  public:
    AppList(AppListCallbacks callbacks, std::function<int64_t()> clockMs,
            QWidget* parent = nullptr);
    // An open row menu goes first: closing, it reports to the list, whose members must still
    // be there.
    ~AppList() override;

    void setInputs(AppListInputs inputs);
    const AppListInputs& inputs() const { return m_inputs; }

    // Opens the row menu of an app on screen at a global position, as a secondary click does.
    RowMenu* openMenu(const std::string& appId, const QPoint& globalPos);
    RowMenu* openMenuWidget() const { return m_menu; }

    PeriodBar& periodBar() const { return *m_periodBar; }
    ListHeader& header() const { return *m_header; }
    AppRowsView& rows() const { return *m_rows; }
    ListEmptyState& emptyState() const { return *m_empty; }
    // The app ids in display order, as last shown.
    std::vector<std::string> shownIds() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void relayout();
    RowMenu* openMenu(const AppTraffic& record, const QPoint& globalPos);

    AppListCallbacks m_callbacks;
    std::function<int64_t()> m_clockMs;
    AppListInputs m_inputs;
    RowOrder m_order;
    std::vector<std::size_t> m_shown;
    std::set<std::string> m_expanded;
    std::set<std::string> m_allOperators;
    bool m_hovering = false;
    PeriodBar* m_periodBar;
    ListHeader* m_header;
    AppRowsView* m_rows;
    ListEmptyState* m_empty;
    RowMenu* m_menu = nullptr;
};

}  // namespace tovrel
