/*
 * Checks which data folder LinuxPaths picks and in which order it lists places for the database,
 * with the values passed in rather than read from the environment.
 */
#include <gtest/gtest.h>

#include "app/platform/linux/linux_paths.h"

namespace tovrel {
namespace {

TEST(LinuxPaths, SupportFolderFollowsXdgDataHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // An empty or relative value counts as unset; just the absolute one replaces the folder under
    // home.
    const std::vector<Case> cases{
        {std::nullopt, "/home/ada/.local/share/Tovrel"},
        {"", "/home/ada/.local/share/Tovrel"},
        {"relative/data", "/home/ada/.local/share/Tovrel"},
        {"/data/ada", "/data/ada/Tovrel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        EXPECT_EQ(LinuxPaths(c.xdg, "/home/ada", "/opt/tovrel/bin").supportDir(), c.expected);
    }
}

TEST(LinuxPaths, DatabaseCandidatesInOrder) {
    const LinuxPaths paths(std::nullopt, "/home/ada", "/opt/tovrel/bin");
    const std::vector<std::filesystem::path> expected{
        "/home/ada/.local/share/Tovrel/ipinfo_lite.mmdb",
        "/opt/tovrel/bin/../share/tovrel/ipinfo_lite.mmdb",
        "/usr/local/share/tovrel/ipinfo_lite.mmdb",
        "/usr/share/tovrel/ipinfo_lite.mmdb",
    };
    // Compares order as well as content, and the ".." stays unresolved.
    EXPECT_EQ(paths.mmdbCandidates(), expected);
}

}  // namespace
}  // namespace tovrel
