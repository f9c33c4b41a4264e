/*
 * Checks how a tap on a column head changes the list order and how that order then ranks traffic
 * records. The first test chains tapped() on plain values. The sorting tests build records with
 * app() and compare the ids from sortedIds() with a written-out order, and sortKey() is read
 * directly where a missing key decides the place.
 */
#include <gtest/gtest.h>

#include "app/ui/state/list_order.h"
#include "app/ui/state/list_sort.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using namespace tovrel::testing;

TEST(ListOrder, TappingAHeadFlipsItsOwnColumnAndStartsAnotherLargestFirst) {
    const ListOrder byOut{SortColumn::out, true};
    // ListOrder{} names no column, so the first tap on out starts it largest first, and the second
    // tap on the same column turns the flag to false.
    EXPECT_EQ(ListOrder{}.tapped(SortColumn::out), byOut);
    EXPECT_EQ(byOut.tapped(SortColumn::out), (ListOrder{SortColumn::out, false}));
    // Out stands at smallest first here, yet inbound starts with true: the flag is not carried
    // over to another column.
    EXPECT_EQ(byOut.tapped(SortColumn::out).tapped(SortColumn::inbound),
              (ListOrder{SortColumn::inbound, true}));
}

AppTraffic withRate(AppTraffic record, double rate) {
    record.rate = rate;
    return record;
}

TEST(ListSort, OrdersByKeyThenNameAndLeavesOutQuietApps) {
    // Mail and Arc tie both on rate 5 and on 300 bytes out, so the name has to settle them.
    // Turning the direction round does not turn the names round: with out smallest first, Zoom's
    // 100 leads and Arc still stands before Mail.
    const std::vector<AppTraffic> records{
        withRate(app("Mail", {{"DE", "DE", "Telekom", 300, 10}}), 5),
        withRate(app("Zoom", {{"US", "US", "Zoom", 100, 900}}), 9),
        withRate(app("Arc", {{"US", "US", "Google", 300, 50}}), 5),
        app("Quiet", {}),
    };
    struct Case {
        ListOrder order;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {{}, {"Zoom", "Arc", "Mail"}},  // rate; equal rates by name
        {{SortColumn::out, true}, {"Arc", "Mail", "Zoom"}},
        {{SortColumn::out, false}, {"Zoom", "Arc", "Mail"}},
        {{SortColumn::inbound, true}, {"Zoom", "Arc", "Mail"}},
        {{SortColumn::inbound, false}, {"Mail", "Arc", "Zoom"}},
        // The default order is always largest first, whatever the flag says.
        {{std::nullopt, false}, {"Zoom", "Arc", "Mail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        EXPECT_EQ(sortedIds(records, c.order, MapView::location), c.expected);
    }
}

TEST(ListSort, WhereItWentRanksForeignFirstAndChiplessAppsLastEitherWay) {
    const std::vector<AppTraffic> records{
        app("Home", {{"DE", "DE", "Telekom", 100, 0}}),                        // home: 1
        app("Local", {{"LOCAL", std::nullopt, "Local network", 5, 5}}),        // local: 0
        app("Mixed", {{"DE", "DE", "T", 60, 0}, {"US", "US", "G", 40, 0}}),    // 3 − 0.6
        app("Foreign", {{"US", "US", "G", 90, 0}, {"DE", "DE", "T", 10, 0}}),  // 3 + 0.9
        app("Nowhere", {{"??", std::nullopt, "Unknown", 70, 0}}),              // no chip
    };
    EXPECT_EQ(sortedIds(records, {SortColumn::sentTo, true}, MapView::location),
              (std::vector<std::string>{"Foreign", "Mixed", "Home", "Local", "Nowhere"}));
    // The four apps with a key swap ends, Mixed at 2.4 staying between Home at 1 and Foreign at
    // 3.9. Nowhere has no key to compare, so it is last here too.
    EXPECT_EQ(sortedIds(records, {SortColumn::sentTo, false}, MapView::location),
              (std::vector<std::string>{"Local", "Home", "Mixed", "Foreign", "Nowhere"}));
    EXPECT_FALSE(sortKey(records[4], {SortColumn::sentTo, true}, MapView::location));
    EXPECT_DOUBLE_EQ(*sortKey(records[3], {SortColumn::sentTo, true}, MapView::location), 3.9);
}

}  // namespace
}  // namespace tovrel
