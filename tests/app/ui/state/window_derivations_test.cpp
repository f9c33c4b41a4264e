/*
 * Checks how the lists on screen and live, together with the view state, turn into what each pane,
 * the map and the totals show. Taps and searches change the state first, and deriveWindow() then
 * works out a fresh result from it. A selection that cannot be shown is ignored in the result but
 * kept in the state. barsApps() answers the related question of which apps the bars cover.
 */
#include "app/ui/state/window_derivations.h"

#include <gtest/gtest.h>

#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using testing::app;
using testing::ids;
using testing::listOf;

// The two lists hold the same apps with different amounts, so a pane fed from the wrong list shows
// in the numbers.
class WindowDerivations : public ::testing::Test {
  protected:
    TrafficList onScreen = listOf({
        app("Mail", {{"US", "US", "Google", 100, 1000}, {"DE", "DE", "Hetzner", 10, 20}}),
        app("Browser", {{"FR", "FR", "OVH", 5, 5}, {"LOCAL", std::nullopt, "Local network", 9, 9}}),
    });
    TrafficList live = listOf({
        app("Mail", {{"US", "US", "Google", 1, 2}, {"DE", "DE", "Hetzner", 3, 4}}),
        app("Browser", {{"FR", "FR", "OVH", 1, 1}}),
    });
    WindowViewState state;
};

TEST_F(WindowDerivations, WithoutSelectionPanesGetTheListsUnchanged) {
    const WindowDerivation d = deriveWindow(onScreen, live, state);
    EXPECT_EQ(d.visible, onScreen);  // nothing narrows: the same list object
    EXPECT_EQ(d.paneVisible, onScreen);
    EXPECT_EQ(d.paneLive, live);
    EXPECT_EQ(d.mapLive, live);
    EXPECT_FALSE(d.selectedId);
    EXPECT_FALSE(d.selectionLabel);
    // Local traffic stays out of the window totals.
    EXPECT_EQ(d.totalSent, 115);
    EXPECT_EQ(d.totalReceived, 1025);
}

TEST_F(WindowDerivations, SelectionHiddenBySearchCountsAsNoneAndComesBack) {
    state.appRowTapped("Mail");
    state.searchChanged("browser");
    WindowDerivation d = deriveWindow(onScreen, live, state);
    EXPECT_EQ(ids(d.visible), std::vector<std::string>{"Browser"});
    EXPECT_FALSE(d.effectiveApp);
    EXPECT_FALSE(d.selectionLabel);
    EXPECT_EQ(d.paneLive, live);  // the live list is neither searched nor filtered
    // The derivation only reads the state. Were the hidden selection cleared there, Mail could not
    // come back once the search is gone.
    EXPECT_EQ(state.selectedApp, "Mail");

    state.searchCleared();
    d = deriveWindow(onScreen, live, state);
    EXPECT_EQ(d.effectiveApp, "Mail");
    EXPECT_EQ(d.selectionLabel, "Mail");
    EXPECT_EQ(ids(d.paneVisible), std::vector<std::string>{"Mail"});
    EXPECT_EQ(ids(d.paneLive), std::vector<std::string>{"Mail"});
    EXPECT_EQ(d.totalSent, 110);
}

TEST_F(WindowDerivations, OperatorSelectionSplitsMapListsAndNarrowsPanes) {
    state.operatorRowTapped("Mail", "Google");
    const WindowDerivation d = deriveWindow(onScreen, live, state);
    EXPECT_EQ(d.selectedId, "Mail/Google");
    EXPECT_EQ(d.selectionLabel, "Mail · Google");
    // The map gets Mail twice, as the Google part and directly after it as the rest under the
    // plain id. The panes below get only the part, hence 100 sent and not 110.
    EXPECT_EQ(ids(d.mapVisible), (std::vector<std::string>{"Mail/Google", "Mail", "Browser"}));
    EXPECT_EQ(ids(d.mapLive), (std::vector<std::string>{"Mail/Google", "Mail", "Browser"}));
    ASSERT_EQ(d.paneVisible->size(), 1u);
    EXPECT_EQ(d.paneVisible->front().sent, 100);
    ASSERT_EQ(d.paneLive->size(), 1u);
    EXPECT_EQ(d.paneLive->front().received, 2);
    EXPECT_EQ(d.totalSent, 100);
    EXPECT_EQ(d.totalReceived, 1000);
}

TEST_F(WindowDerivations, OperatorTheAppNoLongerReachesDropsTheWholeSelection) {
    // Browser is in the list but has no Google destination. The app is not kept as a selection of
    // its own: both halves fall away and the panes show everything.
    state.operatorRowTapped("Browser", "Google");
    const WindowDerivation d = deriveWindow(onScreen, live, state);
    EXPECT_FALSE(d.effectiveApp);
    EXPECT_FALSE(d.effectiveOperator);
    EXPECT_FALSE(d.selectedId);
    EXPECT_EQ(d.paneVisible, onScreen);
    EXPECT_EQ(state.selectedOperator, "Google");
}

TEST_F(WindowDerivations, BarsCoverTheSelectionOrWhatSearchAndFilterKeep) {
    // No value means that nothing narrows the bars, and a blank search counts as that. An empty
    // set, as further down, means that a search matched no app, so callers must keep the two
    // apart.
    EXPECT_EQ(barsApps(onScreen, state), std::nullopt);
    state.searchChanged("   ");
    EXPECT_EQ(barsApps(onScreen, state), std::nullopt);
    state.searchChanged("us");  // US destinations of Mail
    EXPECT_EQ(barsApps(onScreen, state), std::set<std::string>{"Mail"});
    state.searchChanged("nothing matches this");
    EXPECT_EQ(barsApps(onScreen, state), std::set<std::string>{});
    // The search that matched nothing was not cleared by a call of its own, yet the tapped app is
    // what the bars cover now.
    state.appRowTapped("Browser");
    EXPECT_EQ(barsApps(onScreen, state), std::set<std::string>{"Browser"});
}

}  // namespace
}  // namespace tovrel
