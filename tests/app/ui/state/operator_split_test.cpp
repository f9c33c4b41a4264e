/*
 * Splits one app's record at an operator and checks both halves. The destinations of that operator
 * form the first record under a combined id, the others stay in the second under the app's own id,
 * and each half sums its own bytes. Values that belong to the app as a whole are either cleared or
 * copied, and the test fixes which.
 */
#include "app/ui/state/operator_split.h"

#include <gtest/gtest.h>

#include "tests/app/model/traffic_records.h"

namespace tovrel {
namespace {

using testing::app;

TEST(OperatorSplit, OperatorPartFirstThenTheRestWithTheirOwnSums) {
    AppTraffic record = app("Browser", {
                                           {"US", "US", "Google", 100, 1000},
                                           {"IE", "US", "Google", 5, 50},
                                           {"DE", "DE", "Hetzner", 7, 70},
                                       });
    record.app.pids = {42};
    // These fields get values other than their defaults so that the checks for cleared fields
    // below cannot pass on a record that was empty to begin with.
    record.lastEventMs = 1234;
    record.rate = 9.5;
    record.latestSendMs = 3000;
    record.sentBars = {1, 2, 3, 4, 5, 6};
    record.latestSendTo[{"US", "US", "Google"}] = 100;
    record.latestSendTo[{"DE", "DE", "Hetzner"}] = 7;

    const auto [part, rest] = splitAtOperator(record, "Google");

    EXPECT_EQ(operatorRowId("Browser", "Google"), "Browser/Google");
    EXPECT_EQ(part.app.id, "Browser/Google");
    EXPECT_EQ(part.app.name, "Browser");
    EXPECT_TRUE(part.app.pids.empty());
    // Both Google destinations count although their servers stand in different countries: 100 + 5
    // sent, 1000 + 50 received.
    EXPECT_EQ(part.sent, 105);
    EXPECT_EQ(part.received, 1050);
    EXPECT_EQ(part.destinations.size(), 2u);
    EXPECT_EQ(part.latestSendTo.size(), 1u);

    EXPECT_EQ(rest.app.id, "Browser");
    EXPECT_EQ(rest.app.pids, std::set<int64_t>{42});
    EXPECT_EQ(rest.sent, 7);
    EXPECT_EQ(rest.received, 70);
    EXPECT_EQ(rest.latestSendTo.size(), 1u);

    // Neither half inherits the bars, rate or latest send time, as those are not divided by
    // operator. The sent and received bars still have six zero entries instead of being empty, and
    // lastEventMs is copied to both.
    for (const AppTraffic* side : {&part, &rest}) {
        EXPECT_EQ(side->sentBars, std::vector<int64_t>(6, 0));
        EXPECT_EQ(side->receivedBars, std::vector<int64_t>(6, 0));
        EXPECT_TRUE(side->homeBars.empty());
        EXPECT_TRUE(side->abroadBars.empty());
        EXPECT_EQ(side->lastEventMs, 1234);
        EXPECT_EQ(side->latestSendMs, 0);
        EXPECT_EQ(side->rate, 0.0);
    }
}

}  // namespace
}  // namespace tovrel
