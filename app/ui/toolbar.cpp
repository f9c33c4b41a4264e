/*
 * Builds the toolbar's child widgets, connects them to the window's callbacks and places them from
 * the boxes that layoutToolbar computes. State comes in through setInputs, which updates the
 * children before any relayout because relayout reads their size hints; user actions go out
 * through m_callbacks. The search field, filter menu and settings button share one container with
 * its own box layout, so relayout places them as a group. Painting adds only the background and
 * the bottom line.
 */
#include "app/ui/toolbar.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>
#include <utility>

#include "app/ui/drag_area.h"
#include "app/ui/filter_menu.h"
#include "app/ui/search_field.h"
#include "app/ui/theme_host.h"
#include "app/ui/toolbar_icon_button.h"
#include "app/ui/view_switch.h"
#include "app/ui/window_title.h"

namespace tovrel {
namespace {

// Rounds the edges rather than the size, so boxes that share an edge still meet on the same pixel.
// With y 10.4 and height 20.4 the top is 10 and the bottom 30.8 becomes 31, giving a height of 21,
// where rounding the height alone would give 20. A negative size becomes 0.
QRect toRect(const SlotBox& box) {
    const int left = static_cast<int>(std::round(box.x));
    const int top = static_cast<int>(std::round(box.y));
    const int right = static_cast<int>(std::round(box.right()));
    const int bottom = static_cast<int>(std::round(box.y + box.height));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Calls a callback that may not be set.
template <class Callback, class... Args>
void call(const Callback& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

}  // namespace

Toolbar::Toolbar(ToolbarCallbacks callbacks, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("toolbar"));
    setFixedHeight(static_cast<int>(kToolbarHeight));

    // These look the callback up when they run, so an unset one makes the gesture do nothing. Both
    // gaps get copies of all three; the title gets the drag and the menu.
    const auto drag = [this] { call(m_callbacks.onDrag); };
    const auto doubleClick = [this] { call(m_callbacks.onDoubleClick); };
    const auto menu = [this](const QPoint& at) { call(m_callbacks.onTitleMenu, at); };

    m_leftGap = new DragArea({drag, doubleClick, menu}, this);
    m_leftGap->setObjectName(QStringLiteral("toolbar-left-gap"));
    m_rightGap = new DragArea({drag, doubleClick, menu}, this);
    m_rightGap->setObjectName(QStringLiteral("toolbar-right-gap"));
    m_title = new WindowTitle(drag, menu, this);
    m_viewSwitch = new ViewSwitch([this](MapView view) { call(m_callbacks.onFlip, view); }, this);

    // A plain container, so the layout below can manage the three tools while the toolbar itself
    // has no layout.
    m_tools = new QWidget(this);
    m_tools->setObjectName(QStringLiteral("toolbar-tools"));
    m_search =
        new SearchField([this](const QString& text) { call(m_callbacks.onSearchChanged, text); },
                        [this] { call(m_callbacks.onClearSearch); }, m_tools);
    m_filterMenu = new FilterMenu(
        [this](const TrafficFilter& filter) { call(m_callbacks.onFilterChanged, filter); },
        m_tools);
    m_settings = new ToolbarIconButton(LineIcon::gear, QStringLiteral("Settings"), m_tools);
    m_settings->setObjectName(QStringLiteral("settings-button"));
    m_settings->setTapCallback([this] { call(m_callbacks.onOpenSettings); });

    auto* row = new QHBoxLayout(m_tools);
    row->setContentsMargins(12, 0, 16, 0);
    row->setSpacing(0);
    // The stretch of 1 gives the search field the spare width; the other two have no stretch.
    row->addWidget(m_search, 1);
    row->addSpacing(10);
    row->addWidget(m_filterMenu);
    row->addSpacing(4);
    row->addWidget(m_settings);

    // Gives the filter menu the default inputs, so it has a filter and a view before the first
    // setInputs.
    m_filterMenu->setInputs(m_inputs.filter, m_inputs.listView);
    // Siblings created later are stacked higher, so without this the title would lie under the
    // switch and the tools wherever they overlap.
    m_title->raise();
}

void Toolbar::setInputs(const ToolbarInputs& inputs) {
    // Compared before m_inputs is overwritten. The sidebar width goes straight into the layout,
    // and the other two go to the title, whose size hint the layout uses; a new filter or view
    // moves nothing here.
    const bool relayoutNeeded = inputs.sidebarWidth != m_inputs.sidebarWidth ||
                                inputs.fullScreen != m_inputs.fullScreen ||
                                inputs.windowButtons != m_inputs.windowButtons;
    m_inputs = inputs;
    m_viewSwitch->setShownView(inputs.shownView);
    m_filterMenu->setInputs(inputs.filter, inputs.listView);
    m_title->setFullScreen(inputs.fullScreen);
    m_title->setWindowButtons(inputs.windowButtons);
    // Comes after the title has its new state, so that relayout reads an up-to-date size hint.
    if (relayoutNeeded) relayout();
}

QSize Toolbar::sizeHint() const { return {800, static_cast<int>(kToolbarHeight)}; }

void Toolbar::relayout() {
    const QSize switchSize = m_viewSwitch->sizeHint();
    const QSize titleSize = m_title->sizeHint();
    // Kept in a member so that regions() can report the boxes unrounded.
    m_layout = layoutToolbar({.width = static_cast<double>(width()),
                              .height = static_cast<double>(height()),
                              .sidebarWidth = m_inputs.sidebarWidth,
                              .viewSwitchWidth = static_cast<double>(switchSize.width()),
                              .viewSwitchHeight = static_cast<double>(switchSize.height()),
                              .titleWidth = static_cast<double>(titleSize.width()),
                              .titleHeight = static_cast<double>(titleSize.height())});
    m_tools->setGeometry(toRect(m_layout.tools));
    m_leftGap->setGeometry(toRect(m_layout.leftGap));
    m_rightGap->setGeometry(toRect(m_layout.rightGap));
    m_title->setGeometry(toRect(m_layout.title));

    // The switch keeps its own size; when the map area is narrower it is hidden rather than
    // squeezed into an unreadable sliver.
    const QRect switchRect = toRect(m_layout.viewSwitch);
    // A slot narrower than the size hint means there is too little room: a hint of 180 in a slot
    // of 150 hides the switch, and it returns once the slot reaches 180.
    m_viewSwitch->setVisible(switchRect.width() >= switchSize.width());
    m_viewSwitch->move(switchRect.topLeft());
}

// Qt sends a resize event before a widget is first shown, so the first layout happens even if
// setInputs found nothing to move.
void Toolbar::resizeEvent(QResizeEvent*) { relayout(); }

void Toolbar::paintEvent(QPaintEvent*) {
    // Looked up at each paint, so a repaint is enough to pick up a theme change.
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.fillRect(rect(), qColor(theme.chrome));
    // The last pixel row, drawn over the background: at a height of 52 it is row 51.
    p.fillRect(QRect(0, height() - 1, width(), 1), qColor(theme.border));
}

}  // namespace tovrel
