/*
 * Checks how settings are loaded, changed, saved and announced, on real files in a temporary
 * folder. Loading falls back to defaults when the file cannot be used and leaves the disk alone.
 * An update that changes the record keeps it in memory, tries to save it, and then calls the
 * listeners, even when the save fails. The hooks supply a fixed clock for the names of files set
 * aside and a log that shows which problems were reported.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/settings/settings_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_zone.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using tovrel::testing::TempFolder;

// Binary mode keeps the bytes exactly as given, which the later comparisons rely on. The file is
// closed on return, so a store can read it at once.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 2025-03-14T09:26:53.000Z.
constexpr int64_t kNowMs = 1'741'944'413'000;

class SettingsStoreTest : public ::testing::Test {
  protected:
    // Stops a test before it runs if there is no temporary folder, since its paths would then
    // point elsewhere.
    void SetUp() override { ASSERT_FALSE(m_folder.path().empty()); }
    // The Tovrel subfolder does not exist at first; tests that want a file there beforehand create
    // it.
    fs::path file() const { return m_folder.path() / "Tovrel" / "settings.json"; }
    // A fixed clock, and a log the test reads.
    SettingsStoreHooks hooks() {
        // The log hook points into the fixture, so a store using it must not outlive the test.
        return {[] { return kNowMs; }, [this](const std::string& line) { m_log.push_back(line); }};
    }

    TempFolder m_folder;
    std::vector<std::string> m_log;
};

TEST_F(SettingsStoreTest, MissingFileGivesDefaultsAndFirstChangeCreatesFolderAndFile) {
    SettingsStore store = SettingsStore::load(file());
    EXPECT_EQ(store.settings(), Settings{});
    // Loading alone creates nothing.
    EXPECT_FALSE(fs::exists(file().parent_path()));

    const Settings dark = Settings{}.copyWith({.themeMode = ThemeMode::dark});
    store.update(dark);
    EXPECT_EQ(store.settings(), dark);
    ASSERT_TRUE(fs::is_regular_file(file()));
    // The += appends to the name without a separator, giving settings.json.tmp. That temporary
    // file must be gone after a good save.
    EXPECT_FALSE(fs::exists(fs::path(file()) += ".tmp"));
    EXPECT_EQ(readFile(file()), dark.toJson().dump(2));
    EXPECT_EQ(SettingsStore::load(file()).settings(), dark);
}

// Loading must not write: each file keeps its exact bytes, even though the store reports defaults.
TEST_F(SettingsStoreTest, UnusableFilesGiveDefaultsAndStayUntouched) {
    struct Case {
        const char* name;
        std::string text;
    };
    // In the raw strings the closing parenthesis belongs to the literal, so the "damaged" text
    // ends without its brace.
    const std::vector<Case> cases{
        {"damaged", R"({"version":1,"themeMode":"dark")"},
        {"version 2", R"({"version":2,"themeMode":"dark"})"},
        {"not an object", R"(["dark"])"},
        {"bad utf-8", "{\"version\":1,\"themeMode\":\"dark\",\"blockedApps\":[\"\xff\"]}"},
        {"empty", ""},
    };
    fs::create_directories(file().parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file(), c.text);
        EXPECT_EQ(SettingsStore::load(file()).settings(), Settings{});
        EXPECT_EQ(readFile(file()), c.text);
    }
}

TEST_F(SettingsStoreTest, UnusableFileIsSetAsideBeforeTheFirstChangeReplacesIt) {
    // The name of a set-aside file carries a local time, so the zone is pinned to make it
    // predictable.
    const tovrel::testing::TimeZone zone("UTC0");
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    // The oversized text is well-formed version 1 JSON with 2,097,152 characters in one value, so
    // its size alone rules it out.
    const std::vector<Case> cases{
        {"damaged", R"({"version":1,"themeMode":"dark")", "it is damaged"},
        {"newer version", R"({"version":2,"themeMode":"dark"})",
         "it was written by another version of Tovrel"},
        {"no version", R"({"themeMode":"dark"})", "it was written by another version of Tovrel"},
        {"oversized", R"({"version":1,"x":")" + std::string(2 << 20, 'x') + "\"}",
         "it is larger than a settings file can be"},
    };
    // The fixed clock gives settings.json.broken-20250314T092653.
    const fs::path kept = fs::path(file()) += ".broken-20250314T092653";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the clock standing still, each case would want the same name; clearing the folder
        // frees it.
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        writeFile(file(), c.text);
        m_log.clear();

        SettingsStore store = SettingsStore::load(file(), hooks());
        const Settings dark = Settings{}.copyWith({.themeMode = ThemeMode::dark});
        store.update(dark);
        // The old bytes survive under the new name, while the settings path holds the new record.
        EXPECT_EQ(readFile(kept), c.text);
        EXPECT_EQ(SettingsStore::read(file()), dark);
        EXPECT_EQ(m_log,
                  (std::vector<std::string>{"the settings file was set aside as " +
                                            kept.filename().string() + " because " + c.reason}));
        // Only the file that was read is set aside, once.
        store.update(dark.copyWith({.showLocal = true}));
        EXPECT_EQ(readFile(kept), c.text);
        EXPECT_EQ(m_log.size(), 1u);
    }

    // A second file set aside within the same second keeps the first one.
    writeFile(file(), "{");
    // The file is still the damaged "{" when this store loads it. The name for this second is
    // taken by the last case, so the copy gets "-2".
    SettingsStore::load(file(), hooks()).update(Settings{}.copyWith({.showLocal = true}));
    EXPECT_EQ(readFile(fs::path(kept) += "-2"), "{");
    EXPECT_EQ(readFile(kept), cases.back().text);
}

// An empty file holds nothing worth keeping, and one value of the wrong type does not make a
// version 1 file unusable. Both are simply replaced.
TEST_F(SettingsStoreTest, UsableFilesAreNotSetAside) {
    fs::create_directories(file().parent_path());
    for (const std::string text : {"", R"({"version":1,"themeMode":42})"}) {
        SCOPED_TRACE(text);
        writeFile(file(), text);
        SettingsStore::load(file(), hooks()).update(Settings{}.copyWith({.showLocal = true}));
        // A single entry in the folder means that neither a set-aside copy nor a temporary file
        // was left.
        EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);
    }
    EXPECT_TRUE(m_log.empty());
}

// A directory at the settings path must lead to defaults and not to an exception.
TEST_F(SettingsStoreTest, FolderInPlaceOfFileGivesDefaults) {
    fs::create_directories(file());
    EXPECT_EQ(SettingsStore::load(file()).settings(), Settings{});
}

TEST_F(SettingsStoreTest, EqualUpdateNeitherWritesNorNotifies) {
    SettingsStore store = SettingsStore::load(file());
    int calls = 0;
    store.addListener([&](const Settings&) { ++calls; });
    // Naming the empty set explicitly still gives a record equal to the defaults, and equality is
    // what decides.
    store.update(Settings{}.copyWith({.blockedApps = std::set<std::string>{}}));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsStoreTest, ListenersSeeTheSavedRecordAndCanBeRemoved) {
    SettingsStore store = SettingsStore::load(file());
    std::vector<std::string> seen;
    // The listener looks for the file itself, which proves that the save comes before the call.
    const auto first = store.addListener([&](const Settings& s) {
        // Written before listeners run.
        seen.push_back("first:" + std::string(name(s.rowShows)) + ":" +
                       (fs::exists(file()) ? "saved" : "unsaved"));
    });
    store.addListener([&](const Settings&) { seen.push_back("second"); });

    store.update(Settings{}.copyWith({.rowShows = RowShows::bars}));
    store.removeListener(first);
    store.update(Settings{}.copyWith({.rowShows = RowShows::numbers}));
    // Listeners run in the order they were added. The first hears only "bars", as it is removed
    // before the second change.
    EXPECT_EQ(seen, (std::vector<std::string>{"first:bars:saved", "second", "second"}));
}

TEST_F(SettingsStoreTest, ListenerRemovedDuringNotifyIsNotCalled) {
    SettingsStore store = SettingsStore::load(file());
    // Declared ahead of the first listener, which captures it by reference; the real id is filled
    // in once the second is added.
    SettingsStore::ListenerId second = 0;
    int secondCalls = 0;
    store.addListener([&](const Settings&) { store.removeListener(second); });
    second = store.addListener([&](const Settings&) { ++secondCalls; });
    // The first listener removes the second while the round is under way, so the store must notice
    // removals made during its own loop.
    store.update(Settings{}.copyWith({.showLocal = true}));
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsOldFileAndRecordAndStillNotifies) {
    const Settings old = Settings{}.copyWith({.themeMode = ThemeMode::light});
    fs::create_directories(file().parent_path());
    writeFile(file(), old.toJson().dump(2));
    // A folder where the temporary file must go makes the write fail, even for root.
    fs::create_directory(fs::path(file()) += ".tmp");

    SettingsStore store = SettingsStore::load(file(), hooks());
    int calls = 0;
    store.addListener([&](const Settings&) { ++calls; });
    const Settings dark = old.copyWith({.themeMode = ThemeMode::dark});
    store.update(dark);
    // Memory and disk now differ on purpose: the user's choice holds for this run, while the file
    // keeps the last good record.
    EXPECT_EQ(store.settings(), dark);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SettingsStore::read(file()), old);
    // Reported once, however many saves fail in a row.
    store.update(dark.copyWith({.rowShows = RowShows::bars}));
    // Two saves have failed, but only the first is logged.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_TRUE(m_log[0].starts_with("settings could not be saved: cannot write ")) << m_log[0];

    // The next successful save writes the record kept in memory.
    fs::remove(fs::path(file()) += ".tmp");
    const Settings later = dark.copyWith({.showLocal = true});
    store.update(later);
    EXPECT_EQ(SettingsStore::read(file()), later);
    EXPECT_EQ(m_log.size(), 1u);

    // A failure after a success is news again.
    fs::create_directory(fs::path(file()) += ".tmp");
    store.update(later.copyWith({.showLocal = false}));
    // The successful save in between has reset the reporting, so this failure adds a second line.
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(SettingsStoreTest, FileInPlaceOfFolderSwallowsTheFailure) {
    // The folder cannot be created where a plain file has its name. The change must still hold in
    // memory, and that file must stay a file.
    writeFile(file().parent_path(), "not a folder");
    SettingsStore store = SettingsStore::load(file(), hooks());
    store.update(Settings{}.copyWith({.showLocal = true}));
    EXPECT_TRUE(store.settings().showLocal);
    EXPECT_TRUE(fs::is_regular_file(file().parent_path()));
}

TEST_F(SettingsStoreTest, BlockedAppNotInUtf8StillSavesTheOtherChoices) {
    // Executable names are bytes; a Latin-1 one must not stop the file from being written.
    SettingsStore store = SettingsStore::load(file());
    // The byte E9 on its own is not valid UTF-8, which JSON text requires.
    const Settings changed =
        Settings{}.copyWith({.themeMode = ThemeMode::dark, .blockedApps = {{"Caf\xE9", "Mail"}}});
    EXPECT_NO_THROW(store.update(changed));
    const Settings saved = SettingsStore::read(file());
    EXPECT_EQ(saved.themeMode, ThemeMode::dark);
    // Both entries survive the round trip; only the spelling of "Mail" is checked, so the form the
    // other name takes is left open.
    EXPECT_EQ(saved.blockedApps.size(), 2u);
    EXPECT_TRUE(saved.blockedApps.contains("Mail"));
}

TEST_F(SettingsStoreTest, ReadOnlyFolderSwallowsTheFailure) {
    const fs::path folder = file().parent_path();
    fs::create_directories(folder);
    const Settings old = Settings{}.copyWith({.retention = Retention::days7});
    writeFile(file(), old.toJson().dump(2));
    // Without write permission, files in the folder can be read but none can be created.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Tries a real write, because root is not held back by these permissions and the save
        // would then succeed.
        std::ofstream probe(folder / "probe");
        if (probe) {
            fs::permissions(folder, fs::perms::owner_all);
            GTEST_SKIP() << "this user (likely root) can write into a read-only folder; the "
                            "failed-save case is covered by FailedSaveKeepsOldFile...";
        }
    }
    SettingsStore store = SettingsStore::load(file(), hooks());
    store.update(old.copyWith({.showLocal = true}));
    EXPECT_TRUE(store.settings().showLocal);
    // Write access is given back so that the temporary folder can be deleted afterwards.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(SettingsStore::read(file()), old);
}

}  // namespace
}  // namespace tovrel
