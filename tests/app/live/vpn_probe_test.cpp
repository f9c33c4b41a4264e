/*
 * Runs VpnProbe against a route table that answers only when told to, which lets the tests look at
 * the time between asking and answering. A probe reads the table, the server address found in the
 * routes goes to the lookup callback, and the change callback runs when the resulting country
 * differs from the one held before. The table is declared before the probe in each test, so it
 * outlives it.
 */
#include "app/live/vpn_probe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tovrel {
namespace {

// Answers each read when the test says so, as a slow netstat would.
class HeldRouteTable : public RouteTable {
  public:
    void read(Routes onRoutes) override {
        ++reads;
        m_waiting = std::move(onRoutes);
    }
    void answer(std::vector<Route> routes) {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(m_waiting);
        // The slot is emptied before the call, so a callback that starts another read can store
        // its own answer there without having it wiped afterwards.
        std::exchange(m_waiting, nullptr)(std::move(routes));
    }
    int reads = 0;

  private:
    Routes m_waiting;
};

// The two /1 routes together cover the whole address space and so override the default, while the
// host route keeps traffic to the server itself on en0. That last route is where the server
// address comes from.
std::vector<Route> tunnelTo(const std::string& server) {
    return {{"0/1", "10.8.0.1", "UGSc", "utun3"},
            {"128.0/1", "10.8.0.1", "UGSc", "utun3"},
            {"default", "192.168.1.1", "UGSc", "en0"},
            {server, "192.168.1.1", "UGHS", "en0"}};
}

TEST(VpnProbe, RunsOneAtATimeAndReportsOnlyChangesOfTheExitCountry) {
    HeldRouteTable table;
    int changes = 0;
    bool feedRuns = true;
    VpnProbe probe(
        table,
        [&](const std::string& address) -> std::optional<std::string> {
            if (!feedRuns) return std::nullopt;
            return address == "203.0.113.7" ? "SE" : "CH";
        },
        [&] { ++changes; });

    probe.probe();
    probe.probe();  // dropped: a probe runs
    EXPECT_EQ(table.reads, 1);
    EXPECT_TRUE(probe.running());
    table.answer(tunnelTo("203.0.113.7"));
    EXPECT_FALSE(probe.running());
    EXPECT_EQ(probe.exitCountry(), "SE");
    EXPECT_EQ(changes, 1);

    probe.probe();
    table.answer(tunnelTo("203.0.113.7"));
    EXPECT_EQ(changes, 1);  // same country: nothing to rebuild

    probe.probe();
    table.answer({});  // netstat failed: no routes, no VPN
    EXPECT_EQ(probe.exitCountry(), std::nullopt);
    EXPECT_EQ(changes, 2);

    probe.probe();
    feedRuns = false;  // the feed stopped while the table was read
    // The routes name a server this time, but the lookup yields nothing. The country was already
    // empty after the failed read, so the change count stays at 2.
    table.answer(tunnelTo("198.51.100.20"));
    EXPECT_EQ(probe.exitCountry(), std::nullopt);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(table.reads, 4);
}

TEST(VpnProbe, ALookupThatThrowsCountsAsNoCountryAndFreesTheProbe) {
    HeldRouteTable table;
    VpnProbe probe(
        table,
        [](const std::string&) -> std::optional<std::string> {
            throw std::runtime_error("database went away");
        },
        [] {});
    probe.probe();
    table.answer(tunnelTo("203.0.113.7"));
    EXPECT_FALSE(probe.running());
    EXPECT_EQ(probe.exitCountry(), std::nullopt);
}

TEST(VpnProbe, AnAnswerAfterTheProbeIsGoneIsDropped) {
    HeldRouteTable table;
    bool changed = false;
    {
        VpnProbe probe(
            table, [](const std::string&) { return std::optional<std::string>("SE"); },
            [&] { changed = true; });
        probe.probe();
    }
    // The table still holds the callback of the destroyed probe, and this call runs it. It must
    // notice that its probe has gone before it touches any of the probe's state.
    table.answer(tunnelTo("203.0.113.7"));
    EXPECT_FALSE(changed);
}

}  // namespace
}  // namespace tovrel
