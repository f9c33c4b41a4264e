/*
 * Checks how one app's traffic is split by operator and how the app list is divided into blocks.
 * operatorsOf() gathers destinations with the same operator into one row, itself an AppTraffic,
 * and sorts the rows by total and then by name. listBlocks() gives each shown app a block with a
 * position and a height, which grows with the operator rows of an expanded app.
 */
#include <gtest/gtest.h>

#include "app/ui/state/list_blocks.h"
#include "app/ui/state/operator_rows.h"
#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using namespace tovrel::testing;

TEST(OperatorRows, OneRowPerOperatorBusiestFirstWithTheAppsLatestEntries) {
    AppTraffic record = app("Arc", {{"US", "US", "Google", 10, 5},
                                    {"DE", "DE", "Telekom", 100, 0},
                                    {"IE", "US", "Google", 30, 0},
                                    {"NL", "NL", "KPN", 15, 0}});
    // Google is the one operator with an entry among the latest sends, so its row takes over 7000
    // while Telekom's stays at 0.
    record.latestSendTo[{"IE", "US", "Google"}] = 30;
    record.latestSendMs = 7000;
    record.latestReceiveMs = 6000;
    record.rate = 12;

    const std::vector<AppTraffic> rows = operatorsOf(record);
    ASSERT_EQ(rows.size(), 3u);
    // The totals are 100 for Telekom, 10 + 5 + 30 = 45 for Google's two destinations together and
    // 15 for KPN.
    EXPECT_EQ(rows[0].app.name, "Telekom");
    EXPECT_EQ(rows[1].app.id, "Arc/Google");
    EXPECT_EQ(rows[1].sent, 40);
    EXPECT_EQ(rows[1].received, 5);
    EXPECT_EQ(rows[1].destinations.size(), 2u);
    EXPECT_EQ(rows[1].latestSendTo.size(), 1u);
    EXPECT_EQ(rows[1].latestSendMs, 7000);
    EXPECT_EQ(rows[1].latestReceiveMs, 0);  // no receive of Google's among the latest
    EXPECT_EQ(rows[0].latestSendMs, 0);
    // The rate of 12 belongs to the app as a whole and is not shared out among its operators.
    EXPECT_EQ(rows[1].rate, 0);
    EXPECT_TRUE(rows[1].app.pids.empty());
    EXPECT_EQ(rows[1].sentBars, std::vector<int64_t>(6, 0));
    EXPECT_TRUE(rows[1].homeBars.empty());
}

TEST(OperatorRows, EqualTotalsGoByName) {
    // Both operators total 10, one as 10 + 0 and the other as 5 + 5, so the name decides.
    const auto rows =
        operatorsOf(app("Arc", {{"US", "US", "Zeta", 10, 0}, {"US", "US", "Alpha", 5, 5}}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].app.name, "Alpha");
}

TEST(ListBlocks, SevenOperatorsShowFiveAndAMoreRowUntilAllAreAsked) {
    std::vector<Flow> flows;
    for (int i = 0; i < 7; ++i) flows.push_back({"US", "US", "Op" + std::to_string(i), 10, 0});
    const std::vector<AppTraffic> records{app("Busy", flows), app("Calm", flows)};
    const std::vector<std::size_t> shown{0, 1};

    auto blocks = listBlocks(records, shown, {"Busy"}, {});
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].operators.size(), 5u);
    EXPECT_EQ(blocks[0].more, 2u);
    // The app's own row takes 44, and five operators and the "more" row take 30 each. That makes
    // 224, where the next block starts without a gap.
    EXPECT_EQ(blocks[0].height, 44 + 6 * 30);
    EXPECT_EQ(blocks[1].top, 224);
    EXPECT_EQ(blocks[1].height, 44);  // not expanded

    // Asking for all operators replaces the "more" row with the two it stood for, so the block
    // grows by one row.
    blocks = listBlocks(records, shown, {"Busy"}, {"Busy"});
    EXPECT_EQ(blocks[0].operators.size(), 7u);
    EXPECT_EQ(blocks[0].more, 0u);
    EXPECT_EQ(blocks[0].height, 254);  // 44 + 7 × 30
}

}  // namespace
}  // namespace tovrel
