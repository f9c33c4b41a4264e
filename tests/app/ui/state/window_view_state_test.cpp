/*
 * Calls the handlers of WindowViewState one after another and checks both the fields they leave
 * and the AfterChange they return. That value tells the caller how much to redo: refresh, bars or
 * rebuild. Several handlers write the same selection fields, so the tests mix them to show that no
 * stale part survives.
 */
#include "app/ui/state/window_view_state.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(WindowViewState, StartsAsTheWindowOpens) {
    const WindowViewState state;
    EXPECT_EQ(state.period, Period::all);
    EXPECT_FALSE(state.range);
    EXPECT_EQ(state.search, "");
    EXPECT_TRUE(state.filter.isEmpty());
    EXPECT_FALSE(state.selectedApp);
    EXPECT_FALSE(state.tableView);
    EXPECT_EQ(state.sidebarLimit, 600);
}

TEST(WindowViewState, ChoosingAPeriodDropsThePickedRangeAndRefreshes) {
    WindowViewState state;
    EXPECT_EQ(state.rangePicked(HistoryRange{1000, 2000}), AfterChange::refresh);
    EXPECT_EQ(state.periodChosen(Period::hours24), AfterChange::refresh);
    EXPECT_EQ(state.period, Period::hours24);
    // A period and a picked range exclude each other, so choosing the period must empty the range
    // set above.
    EXPECT_FALSE(state.range);
}

TEST(WindowViewState, RowTapsSetAppAndOperatorTogether) {
    WindowViewState state;
    EXPECT_EQ(state.operatorRowTapped("Mail", "Google"), AfterChange::bars);
    EXPECT_EQ(state.selectedApp, "Mail");
    EXPECT_EQ(state.selectedOperator, "Google");

    // The operator belonged to the Mail row. If it stayed, Browser would be paired with an
    // operator nobody chose for it.
    state.appRowTapped("Browser");
    EXPECT_EQ(state.selectedApp, "Browser");
    EXPECT_FALSE(state.selectedOperator);

    state.operatorRowTapped("Mail", "Google");
    state.showOnly("Mail");
    EXPECT_FALSE(state.selectedOperator);

    state.operatorRowTapped("Mail", "Google");
    EXPECT_EQ(state.selectionCleared(), AfterChange::bars);
    EXPECT_FALSE(state.selectedApp);
    EXPECT_FALSE(state.selectedOperator);
}

TEST(WindowViewState, MapClickSelectsTheBusiestAppOrClearsItWhenAlreadySelected) {
    WindowViewState state;
    state.operatorRowTapped("Mail", "Google");
    // The app passed in replaces the selected one, and the operator goes with the old app.
    state.mapClicked("US", "Browser");
    EXPECT_EQ(state.hovered, "US");
    EXPECT_EQ(state.selectedApp, "Browser");
    EXPECT_FALSE(state.selectedOperator);

    // The same app a second time works as a toggle and clears the selection.
    state.mapClicked("US", "Browser");
    EXPECT_FALSE(state.selectedApp);

    // A place without an app selects nothing, yet the hovered key still moves to FR.
    state.mapClicked("FR", std::nullopt);
    EXPECT_FALSE(state.selectedApp);
    EXPECT_EQ(state.hovered, "FR");
}

TEST(WindowViewState, SearchAndFilterChangesRecomputeTheBars) {
    WindowViewState state;
    EXPECT_EQ(state.searchChanged("mail"), AfterChange::bars);
    EXPECT_EQ(state.filterChosen({DestinationScope::outsideEea, SizeFloor::mb1}),
              AfterChange::bars);
    EXPECT_EQ(state.searchCleared(), AfterChange::bars);
    EXPECT_EQ(state.search, "");
    EXPECT_EQ(state.filterCleared(), AfterChange::bars);
    EXPECT_TRUE(state.filter.isEmpty());
}

TEST(WindowViewState, TableToggleForgetsTheHoveredKey) {
    WindowViewState state;
    state.mapHovered("DE");
    EXPECT_EQ(state.tableToggled(), AfterChange::rebuild);
    EXPECT_TRUE(state.tableView);
    // The DE key set before the toggle must not outlive the change of view.
    EXPECT_FALSE(state.hovered);
    state.tableToggled();
    EXPECT_FALSE(state.tableView);
}

}  // namespace
}  // namespace tovrel
