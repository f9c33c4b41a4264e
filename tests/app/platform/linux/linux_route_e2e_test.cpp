// The kernel's routing table in a network namespace made for the test: a link named like a
// tunnel carries split default routes from a policy-routing table, the physical link keeps the
// default route and a host route to the VPN server through its gateway.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <QEventLoop>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/live/vpn_routes.h"
#include "app/platform/linux/kernel_routes.h"
#include "app/platform/linux/linux_route_table.h"
#include "tests/app/platform/linux/test_network.h"
#include "tests/support/core_application.h"

namespace tovrel {
namespace {

constexpr const char* kServer = "203.0.113.7";
constexpr const char* kPolicyTable = "51820";

// Runs `work` on a thread of its own that has entered the namespace; the test's thread stays
// in the machine's. Sockets made there belong to the namespace.
template <typename Work>
bool inNamespace(const std::string& name, Work work) {
    bool entered = false;
    std::thread thread([&] {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered) work();
    });
    thread.join();
    return entered;
}

class LinuxRouteTableE2e : public ::testing::Test {
  protected:
    bool ip(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {m_network.ipTool(), "-n", m_network.name()});
        return runQuietly(arguments) == 0;
    }

    std::vector<Route> routesInNamespace() {
        std::vector<Route> routes;
        EXPECT_TRUE(inNamespace(m_network.name(), [&] { routes = readKernelRouteTable(); }));
        return routes;
    }

    TestNetwork m_network;
};

TEST_F(LinuxRouteTableE2e, FindsTheServerBehindPolicyRoutedSplitDefaults) {
    if (!m_network.unavailable().empty()) GTEST_SKIP() << m_network.unavailable();
    // The namespace's own end of the pair is the physical link, its gateway this side.
    const std::string physical = "tvn" + std::to_string(getpid());
    ASSERT_TRUE(ip({"route", "add", "default", "via", TestNetwork::kHostAddress}));
    ASSERT_TRUE(ip({"route", "add", std::string(kServer) + "/32", "via", TestNetwork::kHostAddress,
                    "dev", physical}));
    ASSERT_TRUE(ip({"link", "add", "tun0", "type", "veth", "peer", "name", "tunpeer0"}));
    ASSERT_TRUE(ip({"link", "set", "tun0", "up"}));
    ASSERT_TRUE(ip({"addr", "add", "10.8.0.2/24", "dev", "tun0"}));
    ASSERT_TRUE(ip({"route", "add", "0.0.0.0/1", "dev", "tun0", "table", kPolicyTable}));
    ASSERT_TRUE(ip({"route", "add", "128.0.0.0/1", "dev", "tun0", "table", kPolicyTable}));
    ASSERT_TRUE(ip({"rule", "add", "priority", "100", "table", kPolicyTable}));

    const std::vector<Route> routes = routesInNamespace();
    const auto has = [&](const Route& expected) {
        return std::find(routes.begin(), routes.end(), expected) != routes.end();
    };
    EXPECT_TRUE(has({"default", TestNetwork::kHostAddress, "UG", physical}));
    EXPECT_TRUE(has({kServer, TestNetwork::kHostAddress, "UGH", physical}));
    EXPECT_TRUE(std::any_of(routes.begin(), routes.end(), [](const Route& r) {
        return r.destination == "128.0.0.0/1" && r.flags == "U" && r.netif == "tun0" &&
               r.gateway.starts_with("link#");
    }));
    EXPECT_EQ(vpnServerFromRoutes(routes), kServer);

    // Without the split routes the tunnel carries nothing by default: no VPN.
    ASSERT_TRUE(ip({"route", "del", "0.0.0.0/1", "dev", "tun0", "table", kPolicyTable}));
    ASSERT_TRUE(ip({"route", "del", "128.0.0.0/1", "dev", "tun0", "table", kPolicyTable}));
    EXPECT_EQ(vpnServerFromRoutes(routesInNamespace()), std::nullopt);
}

TEST(LinuxRouteTable, AnswersThroughTheEventLoop) {
    testing::ensureCoreApplication();
    LinuxRouteTable table;
    std::optional<std::vector<Route>> routes;
    table.read([&](std::vector<Route> read) { routes = std::move(read); });
    EXPECT_FALSE(routes.has_value());  // never inside the call
    QEventLoop loop;
    while (!routes) loop.processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace
}  // namespace tovrel
