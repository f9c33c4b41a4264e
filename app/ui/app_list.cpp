/*
 * New inputs, a resize and an expand click all end in the same rebuild, which asks the row order
 * for the indices to show, fits the columns to the width and hands each child view its share.
 * Clicks travel the other way: the rows report an app or operator, the list compares it with the
 * current selection and calls its owner, and a new selection shows only once the owner passes
 * inputs back. The expanded apps, the hovering flag and the open menu are kept outside the inputs,
 * so they survive each new set.
 */
#include "app/ui/app_list.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

#include "app/ui/app_rows_view.h"
#include "app/ui/list_empty_state.h"
#include "app/ui/list_header.h"
#include "app/ui/period_bar.h"
#include "app/ui/row_menu.h"
#include "app/ui/state/column_fit.h"
#include "app/ui/state/list_blocks.h"
#include "app/ui/state/row_menu_items.h"
#include "app/ui/theme_host.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

// The sidebar's right border, drawn by the list that fills it: the column fit counts the
// sidebar's whole width.
constexpr int kRightBorder = 1;

// Stands in for a missing list, so that once the constructor is done m_inputs.records is not null
// and can be dereferenced unchecked.
TrafficList emptyList() { return std::make_shared<const std::vector<AppTraffic>>(); }

}  // namespace

AppList::AppList(AppListCallbacks callbacks, std::function<int64_t()> clockMs, QWidget* parent)
    : QWidget(parent),
      m_callbacks(std::move(callbacks)),
      m_clockMs(std::move(clockMs)),
      m_periodBar(new PeriodBar(
          [this](Period period) {
              if (m_callbacks.onPeriod) m_callbacks.onPeriod(period);
          },
          [this] {
              if (m_callbacks.onExport) m_callbacks.onExport();
          },
          this)),
      m_header(new ListHeader(
          [this](const ListOrder& order) {
              if (m_callbacks.onOrder) m_callbacks.onOrder(order);
          },
          this)),
      m_rows(nullptr),
      m_empty(new ListEmptyState(
          [this](EmptyAction action) {
              if (action == EmptyAction::clearSearch && m_callbacks.onClearSearch) {
                  m_callbacks.onClearSearch();
              } else if (action == EmptyAction::clearFilter && m_callbacks.onClearFilter) {
                  m_callbacks.onClearFilter();
              }
          },
          this)) {
    setObjectName(QStringLiteral("app-list"));
    AppRowsCallbacks rows;
    rows.onAppTap = [this](const AppTraffic& record) {
        if (!m_callbacks.onAppSelected) return;
        // A tap on the app that is already selected clears the selection. With one of its
        // operators selected the app row itself does not count as selected, so the tap moves the
        // selection up to the app.
        const bool selected = m_inputs.selectedApp == record.app.id && !m_inputs.selectedOperator;
        m_callbacks.onAppSelected(selected ? std::nullopt : std::optional(record.app.id));
    };
    rows.onOperatorTap = [this](const AppTraffic& record, const std::string& operatorName) {
        const bool selected =
            m_inputs.selectedApp == record.app.id && m_inputs.selectedOperator == operatorName;
        if (selected) {
            if (m_callbacks.onAppSelected) m_callbacks.onAppSelected(std::nullopt);
        } else if (m_callbacks.onOperatorSelected) {
            m_callbacks.onOperatorSelected(record.app.id, operatorName);
        }
    };
    rows.onExpandToggle = [this](const std::string& appId) {
        // erase returns how many ids it removed: 0 means the app was collapsed, so it is inserted
        // and becomes expanded.
        if (!m_expanded.erase(appId)) m_expanded.insert(appId);
        rebuild();
    };
    rows.onShowAllOperators = [this](const std::string& appId) {
        // Ids are only added here, so an app that once showed all its operators shows them all
        // again after being collapsed and reopened.
        m_allOperators.insert(appId);
        rebuild();
    };
    rows.onMenu = [this](const AppTraffic& record, const QPoint& globalPos) {
        openMenu(record, globalPos);
    };
    // Only noted here, without a rebuild; the next rebuild passes it to the row order.
    rows.onHover = [this](bool hovering) { m_hovering = hovering; };
    m_rows = new AppRowsView(std::move(rows), this);
    m_inputs.records = emptyList();
    rebuild();
}

AppList::~AppList() { delete m_menu; }

void AppList::setInputs(AppListInputs inputs) {
    if (!inputs.records) inputs.records = emptyList();
    m_inputs = std::move(inputs);
    rebuild();
}

void AppList::rebuild() {
    const std::vector<AppTraffic>& records = *m_inputs.records;
    // m_shown holds indices into the current records, so it must be computed anew whenever the
    // records change, before anything below or shownIds reads it.
    m_shown = m_order.update(records,
                             {m_inputs.order, m_inputs.period, m_inputs.changeToken,
                              m_inputs.listView, m_inputs.search, m_inputs.filterActive},
                             m_clockMs(), m_hovering);
    const ColumnFit fit = columnFit(width(), m_inputs.numbersAllowed, m_inputs.barsAllowed);

    m_periodBar->setInputs({m_inputs.period, m_inputs.historyHeldMs, m_shown.size(), m_inputs.total,
                            m_inputs.search, m_inputs.filterActive});
    m_header->setInputs({m_inputs.order, m_shown.size(), fit});

    AppRowsInputs rows;
    rows.records = m_inputs.records;
    rows.blocks = listBlocks(records, m_shown, m_expanded, m_allOperators);
    rows.view = m_inputs.listView;
    rows.fit = fit;
    rows.feedClockMs = m_inputs.feedClockMs;
    // Rows may pulse only while the order names a column.
    rows.pulse = m_inputs.order.column.has_value();
    rows.selectedApp = m_inputs.selectedApp;
    rows.selectedOperator = m_inputs.selectedOperator;
    rows.blocked = m_inputs.blocked;
    rows.expanded = m_expanded;
    m_rows->setInputs(std::move(rows));

    const bool empty = m_shown.empty();
    if (empty) {
        m_empty->setState(
            tovrel::emptyState(m_inputs.search, m_inputs.filterActive, m_inputs.period));
    }
    m_header->setVisible(!empty);
    m_rows->setVisible(!empty);
    m_empty->setVisible(empty);
    // Comes after the visibility calls, because the layout leaves room for the header only when it
    // is visible.
    relayout();
}

std::vector<std::string> AppList::shownIds() const {
    std::vector<std::string> ids;
    for (const std::size_t index : m_shown) ids.push_back((*m_inputs.records)[index].app.id);
    return ids;
}

RowMenu* AppList::openMenu(const std::string& appId, const QPoint& globalPos) {
    for (const std::size_t index : m_shown) {
        const AppTraffic& record = (*m_inputs.records)[index];
        if (record.app.id == appId) return openMenu(record, globalPos);
    }
    return nullptr;
}

RowMenu* AppList::openMenu(const AppTraffic& record, const QPoint& globalPos) {
    // The earlier menu closes before the new one is recorded: its callback clears m_menu and the
    // order's menu id, and run later it would wipe the new menu's.
    if (m_menu) m_menu->close();
    const bool blocked = m_inputs.blocked.contains(record.app.id);
    const QPointer<AppList> self(this);
    auto* menu = new RowMenu(
        rowMenuItems(!record.app.pids.empty(), blocked, m_inputs.offeredActions),
        [self, record](std::optional<ProcessAction> chosen) {
            if (!self) return;
            // The menu state is cleared before the owner hears of the action, so a rebuild started
            // from that callback already sees no open menu.
            self->m_menu = nullptr;
            self->m_order.setMenu(std::nullopt);
            if (chosen && self->m_callbacks.onRowAction) {
                self->m_callbacks.onRowAction(record, *chosen);
            }
        },
        this);
    m_menu = menu;
    m_order.setMenu(record.app.id);
    menu->popup(globalPos);
    return menu;
}

// A full rebuild, not just a new layout, because the width decides which columns fit.
void AppList::resizeEvent(QResizeEvent*) { rebuild(); }

void AppList::relayout() {
    // The children stop short of the border: a width of 300 leaves them 299, and the last pixel
    // column is painted by paintEvent.
    const int w = std::max(0, width() - kRightBorder);
    int y = 0;
    m_periodBar->setGeometry(0, y, w, PeriodBar::kHeight);
    y += PeriodBar::kHeight;
    if (m_header->isVisible()) {
        m_header->setGeometry(0, y, w, ListHeader::kHeight);
        y += ListHeader::kHeight;
    }
    const QRect body(0, y, w, std::max(0, height() - y));
    m_rows->setGeometry(body);
    m_empty->setGeometry(body);
}

void AppList::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.fillRect(rect(), qColor(theme.surface));
    p.fillRect(QRect(width() - kRightBorder, 0, kRightBorder, height()), qColor(theme.border));
}

}  // namespace tovrel
