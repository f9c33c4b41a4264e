/*
 * Checks how FlowCounters turns the running byte totals of connections into the bytes moved since
 * the last snapshot. A snapshot is a run of observe() or keep() calls closed by endSnapshot().
 * Until the first one is closed, observe() stores totals and returns nothing; afterwards it
 * returns a LiveFlow if either direction grew. endSnapshot() also drops connections that stayed
 * unlisted long enough, which previous() and size() make visible. Counter pairs hold sent first,
 * received second.
 */
#include "app/live/flow_counters.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovrel {
namespace {

TEST(FlowCounters, FirstSnapshotOnlyPrimes) {
    FlowCounters counters;
    // These bytes may have moved long before the first look, so they become the baseline and are
    // not reported as traffic.
    EXPECT_FALSE(counters.observe("1|a", {5000, 7000}, "App", 1, "1.2.3.4"));
    EXPECT_FALSE(counters.endSnapshot());
    EXPECT_TRUE(counters.primed());
    EXPECT_EQ(counters.previous("1|a"), (ConnectionCounters{5000, 7000}));

    auto flow = counters.observe("1|a", {5100, 7000}, "App", 1, "1.2.3.4");
    ASSERT_TRUE(flow);
    EXPECT_EQ(*flow, (LiveFlow{"App", 1, "1.2.3.4", 100, 0}));
    EXPECT_TRUE(counters.endSnapshot());
}

TEST(FlowCounters, DeltasAfterPriming) {
    struct Case {
        const char* name;
        std::optional<ConnectionCounters> before;  // stored by the priming snapshot
        ConnectionCounters now;
        std::optional<std::pair<int64_t, int64_t>> expected;  // (sent, received)
    };
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    // The difference max - min does not fit in int64_t, so growth from min to max is expected as
    // max and the opposite fall as 0.
    const std::vector<Case> cases = {
        {"new connection counts whole",
         std::nullopt,
         {300, 40},
         std::pair<int64_t, int64_t>{300, 40}},
        {"both grew", ConnectionCounters{100, 10}, {150, 30}, std::pair<int64_t, int64_t>{50, 20}},
        {"unchanged emits nothing", ConnectionCounters{100, 10}, {100, 10}, std::nullopt},
        {"reused key: only the grown member",
         ConnectionCounters{500, 10},
         {20, 30},
         std::pair<int64_t, int64_t>{0, 20}},
        {"both went down emits nothing", ConnectionCounters{500, 50}, {20, 30}, std::nullopt},
        {"extreme values saturate",
         ConnectionCounters{min, 0},
         {max, 0},
         std::pair<int64_t, int64_t>{max, 0}},
        {"extreme drop clamps",
         ConnectionCounters{max, 0},
         {min, 1},
         std::pair<int64_t, int64_t>{0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowCounters counters;
        if (c.before) {
            counters.observe("k", *c.before, "P", 9, "r");
        }
        // Closing a snapshot primes the counters even if nothing was observed in it. Without a
        // before value the key is then new to a primed object, so {300, 40} counts whole.
        counters.endSnapshot();
        auto flow = counters.observe("k", c.now, "P", 9, "r");
        ASSERT_EQ(flow.has_value(), c.expected.has_value());
        if (flow) {
            EXPECT_EQ(flow->sent, c.expected->first);
            EXPECT_EQ(flow->received, c.expected->second);
        }
        // The new totals replace the stored ones even when they fell: after 500 dropped to 20, the
        // next growth is measured from 20.
        EXPECT_EQ(counters.previous("k"), c.now);
    }
}

TEST(FlowCounters, FullSnapshotForgetsConnectionsItDoesNotList) {
    FlowCounters counters;
    counters.observe("1|a", {5000, 7000}, "App", 1, "1.2.3.4");
    counters.observe("1|b", {10, 10}, "App", 1, "5.6.7.8");
    counters.endSnapshot();

    // "1|a" closed; "1|b" was listed but unreadable.
    counters.keep("1|b");
    counters.endSnapshot();
    EXPECT_FALSE(counters.previous("1|a"));
    EXPECT_EQ(counters.previous("1|b"), (ConnectionCounters{10, 10}));

    // The same key again is a new connection: its whole counters count.
    EXPECT_EQ(counters.observe("1|a", {300, 40}, "App", 1, "1.2.3.4"),
              (LiveFlow{"App", 1, "1.2.3.4", 300, 40}));
    EXPECT_TRUE(counters.endSnapshot());
    EXPECT_FALSE(counters.previous("1|b"));
}

TEST(FlowCounters, ForgetsOnlyAfterTheGivenNumberOfMissingFullSnapshots) {
    FlowCounters counters(3);
    counters.observe("1|a", {5000, 7000}, "App", 1, "1.2.3.4");
    counters.endSnapshot();
    // Misses one and two, with a partial snapshot between them that must not count. As a third
    // miss it would drop the key, and the next observe() would return 5100 and 7000.
    counters.endSnapshot();
    counters.endSnapshot(SnapshotCoverage::partial);
    counters.endSnapshot();
    // Two full misses, then listed again: it is the same connection, and the misses restart.
    EXPECT_EQ(counters.observe("1|a", {5100, 7000}, "App", 1, "1.2.3.4"),
              (LiveFlow{"App", 1, "1.2.3.4", 100, 0}));
    counters.endSnapshot();
    for (int miss = 0; miss < 3; ++miss) {
        EXPECT_TRUE(counters.previous("1|a"));
        counters.endSnapshot();
    }
    EXPECT_FALSE(counters.previous("1|a"));
}

TEST(FlowCounters, PartialSnapshotForgetsNothing) {
    FlowCounters counters;
    counters.observe("1|a", {5000, 7000}, "App", 1, "1.2.3.4");
    counters.endSnapshot();
    counters.endSnapshot(SnapshotCoverage::partial);
    EXPECT_FALSE(counters.observe("1|a", {5000, 7000}, "App", 1, "1.2.3.4"));
}

TEST(FlowCounters, StaysBoundedAcrossManySnapshotsOfFreshConnections) {
    FlowCounters counters;
    for (int snapshot = 0; snapshot < 1000; ++snapshot) {
        for (int connection = 0; connection < 3; ++connection) {
            counters.observe(std::to_string(snapshot) + "|" + std::to_string(connection), {1, 1},
                             "App", snapshot, "r");
        }
        counters.endSnapshot();
        // No key is used twice, so the entries of the snapshot before must go each time, or the
        // size would reach 3000.
        EXPECT_EQ(counters.size(), 3u);
    }
}

}  // namespace
}  // namespace tovrel
