/*
 * Checks that a LocalSplits object kept over many refreshes gives the same results as the plain
 * functions withoutLocal and windowTotals, which remember nothing. One object is fed a series of
 * lists in turn, so whatever it holds from an earlier list is put to the test by the next. The
 * order of the refreshes therefore matters.
 */
#include "app/model/local_splits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/traffic_totals.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using namespace tovrel::testing;

// A fatal size mismatch leaves only this helper, before the loop can index past the shorter list;
// the calling test goes on with its next check.
void expectSameLists(const TrafficList& actual, const TrafficList& expected) {
    ASSERT_EQ(actual->size(), expected->size());
    for (std::size_t i = 0; i < actual->size(); ++i) {
        EXPECT_EQ((*actual)[i].app.id, (*expected)[i].app.id);
        EXPECT_EQ((*actual)[i].destinations, (*expected)[i].destinations);
        EXPECT_EQ((*actual)[i].sent, (*expected)[i].sent);
        EXPECT_EQ((*actual)[i].received, (*expected)[i].received);
    }
}

// One splitter kept over a window's refreshes answers as a fresh one each time, while records
// come back with the same tables, with changed ones, or go.
TEST(LocalSplits, KeptOverRefreshesAnswersAsAFreshOne) {
    const AppTraffic plain = record("Plain", {{destination("DE", "DE", "X"), {3, 4}}});
    const AppTraffic mixed =
        record("Mixed", {{local(), {100, 200}}, {destination("US", "US", "Y"), {5, 6}}});
    const AppTraffic localOnly = record("LocalOnly", {{local(), {7, 7}}});
    AppTraffic mixedMoved = mixed;  // the same app a second later: its map changed
    // The copies are changed through their maps, and the originals keep their values because later
    // refreshes use them again. Y goes from {5, 6} to {6, 7} here.
    mixedMoved.destinations[destination("US", "US", "Y")] += ByteCounts{1, 1};
    mixedMoved.destinations[local()] = {0, 9};
    AppTraffic plainGainedLocal = plain;
    plainGainedLocal.destinations[local()] = {1, 1};

    struct Refresh {
        const char* name;
        TrafficList list;
    };
    const std::vector<Refresh> refreshes = {
        {"first", listOf({plain, mixed, localOnly})},
        {"the same tables again", listOf({plain, mixed, localOnly})},
        {"a map changed", listOf({plain, mixedMoved, localOnly})},
        {"a kept app gained LOCAL", listOf({plainGainedLocal, mixedMoved})},
        {"nothing LOCAL", listOf({plain})},
        {"back to the first", listOf({plain, mixed, localOnly})},
        {"empty", listOf({})},
    };
    LocalSplits kept;
    for (const Refresh& refresh : refreshes) {
        SCOPED_TRACE(refresh.name);
        const TrafficList stripped = kept.withoutLocal(refresh.list);
        expectSameLists(stripped, withoutLocal(refresh.list));
        // Among these refreshes only the one with nothing LOCAL has a single record, so the size
        // picks it out. A one-record list with LOCAL traffic added to the table would need another
        // test here.
        if (refresh.list->size() == 1) {
            EXPECT_EQ(stripped.get(), refresh.list.get()) << "nothing LOCAL: the list itself";
        }
        // Totals are asked of the full list, not the stripped one, after the same object has split
        // it. For the first list that is 3 + 5 = 8 bytes sent and 4 + 6 = 10 received.
        EXPECT_EQ(kept.totals(*refresh.list), windowTotals(*refresh.list));
    }
}

}  // namespace
}  // namespace tovrel
