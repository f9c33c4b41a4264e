/*
 * Runs MacosRouteTable against a fixture in place of netstat and checks the parsed routes as well
 * as the ways a run can go wrong. Environment variables choose the fixture's behaviour, and
 * readWith turns the asynchronous answer into a return value.
 */
#include "app/platform/macos/macos_route_table.h"

#include <gtest/gtest.h>

#include <QEventLoop>

#include <cstdlib>
#include <optional>

#include "tests/support/core_application.h"
#include "tests/support/test_data.h"

namespace tovrel {
namespace {

const QString kStandIn = QStringLiteral(TOVREL_SOURCE_DIR "/tests/fixtures/bin/netstat_recorded");

std::vector<Route> readWith(MacosRouteTable& table) {
    std::optional<std::vector<Route>> routes;
    QEventLoop loop;
    table.read([&](std::vector<Route> read) {
        routes = std::move(read);
        loop.quit();
    });
    if (!routes) loop.exec();  // every outcome reports: exit, failure to start or the time limit
    // The marker route keeps a missing answer from looking like the empty list that the failure
    // test expects.
    return routes.value_or(std::vector<Route>{{"never", "answered", "", ""}});
}

class MacosRouteTableTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }
    // Runs after failed assertions too, so no setting reaches the next test.
    void TearDown() override {
        unsetenv("TOVREL_NETSTAT_FILE");
        unsetenv("TOVREL_NETSTAT_EXIT");
        unsetenv("TOVREL_NETSTAT_HANG");
    }
};

TEST_F(MacosRouteTableTest, ReadsTheRecordedTableThroughNetstat) {
    TOVREL_REQUIRE_TEST_DATA(path, "tools/netstat-rn-clashx-tun-tailscale.txt");
    setenv("TOVREL_NETSTAT_FILE", path.c_str(), 1);
    MacosRouteTable table(kStandIn);
    const std::vector<Route> routes = readWith(table);
    ASSERT_FALSE(routes.empty());
    EXPECT_EQ(routes.front(), (Route{"default", "192.168.31.1", "UGScg", "en1"}));
    EXPECT_EQ(routes.back(), (Route{"255.255.255.255/32", "link#28", "UCSI", "utun3"}));
}

TEST_F(MacosRouteTableTest, AFailedRunGivesNoRoutes) {
    // The recording is optional here, as each result must be empty anyway. When it is present, the
    // test also shows that output is dropped if the exit code is not 0.
    const auto path = testing::findTestData("tools/netstat-rn-clashx-tun-tailscale.txt");
    if (!path.empty()) setenv("TOVREL_NETSTAT_FILE", path.c_str(), 1);
    setenv("TOVREL_NETSTAT_EXIT", "1", 1);
    MacosRouteTable failing(kStandIn);
    EXPECT_TRUE(readWith(failing).empty());

    MacosRouteTable missing(QStringLiteral(TOVREL_SOURCE_DIR "/tests/fixtures/bin/no-netstat"));
    EXPECT_TRUE(readWith(missing).empty());

    // Cleared so that the next run can fail only by hanging.
    unsetenv("TOVREL_NETSTAT_EXIT");
    setenv("TOVREL_NETSTAT_HANG", "1", 1);
    MacosRouteTable hanging(kStandIn, 100);
    EXPECT_TRUE(readWith(hanging).empty());
}

}  // namespace
}  // namespace tovrel
