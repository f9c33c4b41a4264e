/*
 * Starts the tovrel-route program as a child process and checks its exit status and the JSON it
 * prints. Each test goes through run(), which returns both, and parses the output only after the
 * status is known to be 0. The inputs are a recorded table, a made-up one and the table of the
 * machine itself.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace tovrel {
namespace {

using Json = nlohmann::ordered_json;

// The status stays -1 when the tool could not be started or did not exit by itself, which no
// expected exit code equals.
struct ToolRun {
    int status = -1;
    std::string out;
};

// The arguments pass through the shell unquoted, so spaces split them. Standard error is dropped,
// and out holds standard output alone.
ToolRun run(const std::string& arguments) {
    ToolRun result;
    FILE* pipe =
        ::popen((std::string(TOVREL_ROUTE) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.out.append(buffer, n);
    // pclose waits for the child and returns a wait status, from which the exit code has to be
    // extracted.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(RouteTool, PrintsTheRoutesTunnelsAndServerOfARecordedTable) {
    TOVREL_REQUIRE_TEST_DATA(path, "tools/netstat-rn-clashx-tun-tailscale.txt");
    const ToolRun r = run("--netstat " + path.string());
    ASSERT_EQ(r.status, 0);
    const Json line = Json::parse(r.out);
    EXPECT_EQ(line["routes"].size(), 46u);
    // An ordered_json object compares as a sequence, so the order of the keys counts here too.
    EXPECT_EQ(line["routes"][0], Json({{"destination", "default"},
                                       {"gateway", "192.168.31.1"},
                                       {"flags", "UGScg"},
                                       {"netif", "en1"}}));
    EXPECT_EQ(line["tunnelInterfaces"], Json({"utun3", "utun10"}));
    EXPECT_TRUE(line["vpnServer"].is_null());
}

TEST(RouteTool, FindsTheServerOfAFullTunnel) {
    testing::TempFolder folder;
    const std::string file = (folder.path() / "netstat.txt").string();
    std::ofstream(file) << "# note: a made-up table\n"
                           "Destination        Gateway            Flags        Netif Expire\n"
                           "0/1                10.8.0.1           UGSc         utun3\n"
                           "default            192.168.1.1        UGScg          en0\n"
                           "128.0/1            10.8.0.1           UGSc         utun3\n"
                           "203.0.113.7        192.168.1.1        UGHS           en0\n";
    const ToolRun r = run("--netstat " + file);
    ASSERT_EQ(r.status, 0);
    const Json line = Json::parse(r.out);
    EXPECT_EQ(line["routes"].size(), 4u);
    EXPECT_EQ(line["tunnelInterfaces"], Json({"utun3"}));
    EXPECT_EQ(line["vpnServer"], "203.0.113.7");
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line
}

// The contents differ from machine to machine, so just the shape is checked; vpnServer must be
// present but may be null.
TEST(RouteTool, ReadsThisMachinesTable) {
    const ToolRun r = run("");
    ASSERT_EQ(r.status, 0);
    const Json line = Json::parse(r.out);
    EXPECT_TRUE(line["routes"].is_array());
    EXPECT_TRUE(line.contains("vpnServer"));
}

TEST(RouteTool, AnswersHelpAndRefusesBadUse) {
    const ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: tovrel-route"));
    // A wrong command line gives 2 and an unreadable file gives 1. Standard output stays empty in
    // both cases.
    const struct {
        const char* arguments;
        int status;
    } cases[] = {
        {"--netstat", 2},
        {"--bogus", 2},
        {"--netstat a --netstat b", 2},
        {"--netstat /no/such/file", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
}  // namespace tovrel
