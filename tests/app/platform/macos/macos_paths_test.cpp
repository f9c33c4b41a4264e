/*
 * Checks that the support folder and the ordered list of database candidates follow from the three
 * folders given to the constructor.
 */
#include <gtest/gtest.h>

#include "app/platform/macos/macos_paths.h"

namespace tovrel {
namespace {

TEST(MacosPaths, SupportFolderAndDatabaseCandidates) {
    const MacosPaths paths("/Users/ada", "/Applications/Tovrel.app/Contents/MacOS", "/work");
    EXPECT_EQ(paths.supportDir(), "/Users/ada/Library/Application Support/Tovrel");
    // The order counts in this comparison, and so does the \"..\" element, since path equality
    // does not normalise.
    const std::vector<std::filesystem::path> expected{
        "/Users/ada/Library/Application Support/Tovrel/ipinfo_lite.mmdb",
        "/Applications/Tovrel.app/Contents/MacOS/../Resources/ipinfo_lite.mmdb",
        "/work/macos/Resources/ipinfo_lite.mmdb",
        "/work/app/macos/Resources/ipinfo_lite.mmdb",
    };
    EXPECT_EQ(paths.mmdbCandidates(), expected);
}

// An empty home leaves an absolute path, not one relative to the working folder.
TEST(MacosPaths, UnsetHomeGivesRootedFolder) {
    EXPECT_EQ(MacosPaths("", "/x", "/y").supportDir(), "/Library/Application Support/Tovrel");
}

}  // namespace
}  // namespace tovrel
