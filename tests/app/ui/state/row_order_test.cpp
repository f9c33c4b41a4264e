/*
 * Checks when the app list is sorted anew and when its rows keep their places. One RowOrder lives
 * through each test and remembers the frozen order, the last inputs and an open menu, so every
 * rebuild() builds on the calls before it. Timed sorting applies to the default order, and changed
 * inputs sort at once unless a menu holds them back. The times passed in must therefore be read as
 * one sequence.
 */
#include <gtest/gtest.h>

#include "app/ui/state/row_order.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using namespace tovrel::testing;

AppTraffic live(const std::string& id, double rate) {
    AppTraffic record = app(id, {{"DE", "DE", "Telekom", 10, 10}});
    record.rate = rate;
    return record;
}

// The indices point into the records of the same update, so they must be looked up in that vector
// and not in an earlier one.
std::vector<std::string> shownIds(const std::vector<AppTraffic>& records,
                                  const std::vector<std::size_t>& shown) {
    std::vector<std::string> ids;
    for (std::size_t i : shown) ids.push_back(records[i].app.id);
    return ids;
}

class RowOrderTest : public ::testing::Test {
  protected:
    // Runs one update with the inputs as they stand. Tests change inputs or the menu first, then
    // call this, then ask resorted() about that update.
    std::vector<std::string> rebuild(const std::vector<AppTraffic>& records, int64_t nowMs,
                                     bool hovering = false) {
        return shownIds(records, order.update(records, inputs, nowMs, hovering));
    }

    RowOrder order;
    SortInputs inputs;
};

TEST_F(RowOrderTest, AnOvertakingAppMovesUpAtMostOnceASecondAndNotUnderThePointer) {
    EXPECT_EQ(rebuild({live("A", 5), live("B", 1)}, 10'000), (std::vector<std::string>{"A", "B"}));
    const std::vector<AppTraffic> overtaken{live("A", 5), live("B", 9)};
    // B has overtaken A, but 999 ms after the last sort is too early. At 11'500 the time is up and
    // only the pointer holds the rows, so the same moment without it sorts them.
    EXPECT_EQ(rebuild(overtaken, 10'999), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(rebuild(overtaken, 11'500, true), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(rebuild(overtaken, 11'500), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(order.resorted());
}

TEST_F(RowOrderTest, AnOpenMenuHoldsTheOrderButSearchAndFilterResortAtOnce) {
    rebuild({live("A", 5), live("B", 1)}, 0);
    order.setMenu("A");
    const std::vector<AppTraffic> overtaken{live("A", 5), live("B", 9)};
    EXPECT_EQ(rebuild(overtaken, 5'000), (std::vector<std::string>{"A", "B"}));
    inputs.order = {SortColumn::out, true};  // even a new order waits for the menu
    // The comma makes the update run before resorted() is read, both inside one check.
    EXPECT_FALSE((rebuild(overtaken, 6'000), order.resorted()));
    inputs.order = {};
    // The order is back at its default, so the search text is the only change left to cause this
    // sort. The records are handed over unfiltered, which is why B still shows under a search for
    // "a".
    inputs.search = "a";
    EXPECT_EQ(rebuild(overtaken, 6'100), (std::vector<std::string>{"B", "A"}));
    inputs.filterActive = true;
    EXPECT_TRUE((rebuild(overtaken, 6'200), order.resorted()));
}

TEST_F(RowOrderTest, AMenuOfAnAppThatWentQuietNoLongerHoldsTheOrder) {
    rebuild({live("A", 5), live("B", 1)}, 0);
    order.setMenu("A");
    // A is missing from these records, so its menu is forgotten and the sort it was holding back
    // happens in this same update.
    rebuild({live("B", 1)}, 5'000);
    EXPECT_FALSE(order.menuApp());
    EXPECT_TRUE(order.resorted());
}

TEST_F(RowOrderTest, NewcomersJoinAtTheBottomAndQuietAppsKeepTheirPlace) {
    inputs.order = {SortColumn::out, true};  // a column: no timed re-sort
    rebuild({live("A", 5), live("B", 1)}, 0);
    // New has by far the highest rate and still goes to the bottom. A drops out of the result but
    // not out of the frozen order, so it is back above B in the next update.
    EXPECT_EQ(rebuild({live("B", 1), live("New", 99)}, 9'000),
              (std::vector<std::string>{"B", "New"}));
    EXPECT_EQ(rebuild({live("New", 99), live("B", 1), live("A", 1)}, 9'500),
              (std::vector<std::string>{"A", "B", "New"}));
    EXPECT_EQ(order.frozen(), (std::vector<std::string>{"A", "B", "New"}));
}

TEST_F(RowOrderTest, ChangesOfOrderPeriodTokenAndForSentToTheViewResort) {
    const std::vector<AppTraffic> records{live("A", 5)};
    rebuild(records, 0);
    inputs.order = {SortColumn::out, true};
    struct Step {
        const char* what;
        std::function<void(SortInputs&)> change;
        bool resorts;
    };
    // The steps share one set of inputs and run in order. The view changes to jurisdiction under
    // out without effect, and only its change back under sentTo sorts, so moving a step alters
    // what the later ones test.
    const std::vector<Step> steps{
        {"nothing", [](SortInputs&) {}, false},
        {"view under out", [](SortInputs& i) { i.view = MapView::jurisdiction; }, false},
        {"period", [](SortInputs& i) { i.period = Period::hour; }, true},
        {"token", [](SortInputs& i) { i.token.showLocal = true; }, true},
        {"sent to",
         [](SortInputs& i) {
             i.order = {SortColumn::sentTo, true};
         },
         true},
        {"view under sent to", [](SortInputs& i) { i.view = MapView::location; }, true},
    };
    // Takes up the switch to out set above. Without it the step named "nothing" would see that
    // change and sort.
    rebuild(records, 1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(inputs);
        rebuild(records, 2);
        EXPECT_EQ(order.resorted(), step.resorts);
    }
}

}  // namespace
}  // namespace tovrel
