/*
 * Checks that file paths are built from the folder a Paths object reports, and that the first
 * candidate which really is a file gets picked. FolderPaths supplies fixed answers, so the result
 * does not depend on the folders of the machine running the tests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/settings/support_files.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

class FolderPaths : public Paths {
  public:
    FolderPaths(fs::path dir, std::vector<fs::path> candidates)
        : m_dir(std::move(dir)), m_candidates(std::move(candidates)) {}
    fs::path supportDir() const override { return m_dir; }
    std::vector<fs::path> mmdbCandidates() const override { return m_candidates; }

  private:
    fs::path m_dir;
    std::vector<fs::path> m_candidates;
};

TEST(SupportFiles, FilesInTheSupportFolder) {
    // Nothing is created under this folder; the test compares joined paths only.
    const FolderPaths paths("/home/ada/.local/share/Tovrel", {});
    const SupportFiles files(paths);
    EXPECT_EQ(files.settingsFile(), "/home/ada/.local/share/Tovrel/settings.json");
    EXPECT_EQ(files.historyFile(), "/home/ada/.local/share/Tovrel/history.sqlite");
}

TEST(SupportFiles, FirstCandidateThatIsAFileWins) {
    const tovrel::testing::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path missing = folder.path() / "missing.mmdb";
    const fs::path directory = folder.path() / "dir.mmdb";
    const fs::path second = folder.path() / "second.mmdb";
    const fs::path third = folder.path() / "third.mmdb";
    fs::create_directory(directory);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // lookup.
    std::ofstream(second) << "x";
    std::ofstream(third) << "x";

    // The first entry does not exist and the next is a directory, so both are passed over; second
    // then beats third by order alone.
    const FolderPaths paths(folder.path(), {missing, directory, second, third});
    EXPECT_EQ(SupportFiles(paths).existingMmdb(), second);
    const FolderPaths none(folder.path(), {missing, directory});
    EXPECT_EQ(SupportFiles(none).existingMmdb(), std::nullopt);
}

}  // namespace
}  // namespace tovrel
