/*
 * Runs HistoryStore against real SQLite files in temporary folders. The tests cover what happens
 * to a file found at start-up (used, set aside under a stamped name, or kept while it cannot be
 * opened), what a save writes or rolls back, and what a load returns. A second SqliteDatabase
 * connection often plays another process: it locks the file, changes its schema or counts rows
 * behind the store's back. Change sets go in through apply, come back through load or loadInto,
 * and message() tells how the latest step went. The last test joins the store with TrafficHistory
 * and compares the history before and after.
 */
#include "app/history/history_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/history/sqlite_database.h"
#include "app/history/traffic_history.h"
#include "app/model/summary.h"
#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using testing::destination;
using testing::kFriday;
using testing::record;
using testing::TempFolder;
using testing::TimeZone;

// kFriday rounded down to its minute, 09:26:00, because minute records are keyed by the start of
// their bucket.
constexpr int64_t kMinuteStart = kFriday - kFriday % TrafficHistory::kMinuteMs;
// The stamp is kFriday, 09:26:53 in UTC. It matches because the fixture fixes both the clock and
// the time zone.
constexpr const char* kSetAsideName = "history.sqlite.broken-20250314T092653";

const TrafficDestination kGoogle = destination("US", "US", "Google");
// Has no operator country, whereas kEmptyOperator below has one that is an empty text.
// LoadsWhatWasApplied needs both to show that the database keeps them apart.
const TrafficDestination kNoOperator = destination("FR", std::nullopt, "AS 1234 Example");
const TrafficDestination kEmptyOperator = destination("FR", "", "Empty");

// Replaces what the file held. The stream is a temporary, so the bytes are written out and the
// file closed when the statement ends.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Binary, so bytes compare exactly. A file that does not exist reads as an empty string, which the
// "no file" case below relies on.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads through a connection of its own, so it sees what has been committed to the file, not what
// a store holds in memory. Gives nullopt when the row is missing.
std::optional<std::string> schemaVersion(const fs::path& path) {
    SqliteDatabase db(path.string(), SqliteDatabase::Mode::openExisting);
    SqliteStatement select = db.prepare("SELECT value FROM meta WHERE key = 'schema_version'");
    return select.step() ? select.textAt(0) : std::nullopt;
}

// The table name is joined into the text because SQL parameters stand for values, not for names.
int64_t countRows(const fs::path& path, const std::string& table) {
    SqliteDatabase db(path.string(), SqliteDatabase::Mode::openExisting);
    SqliteStatement select = db.prepare("SELECT count(*) FROM " + table);
    select.step();
    return select.int64At(0);
}

// A database whose meta row says `version`, in WAL mode, written in `folder`.
void writeVersionedDatabase(const fs::path& path, const std::string& version) {
    SqliteDatabase db(path.string(), SqliteDatabase::Mode::openOrCreate);
    db.execute("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    SqliteStatement insert =
        db.prepare("INSERT INTO meta (key, value) VALUES ('schema_version', ?)");
    insert.bind(1, std::string_view(version));
    insert.run();
}

// Marks just kMinuteStart as touched. A test that adds records of another minute must add that
// minute to touchedMinutes as well, since a save works bucket by bucket.
HistoryChanges minuteChanges(std::vector<HistoryRecord> records) {
    HistoryChanges changes;
    changes.touchedMinutes = {kMinuteStart};
    changes.minuteRecords = std::move(records);
    return changes;
}

// Our own schema, as a file of the current version holds it.
void writeTovrelDatabase(const fs::path& path) {
    // One app and no traffic: the schema is complete, yet a later load still finds no minute
    // records, which the shared checks of the first test expect.
    HistoryChanges changes;
    changes.apps = {{TrafficApp{"Mail", "Mail", {}}, kFriday}};
    // The store is a temporary and is gone at the end of this statement, so callers may change or
    // read the file straight away. The empty log function keeps its lines off standard error.
    HistoryStore::open(path, kFriday, {.nowMs = {}, .log = [](const std::string&) {}})
        ->apply(changes);
}

// Gives each test its own folder, a fixed zone and clock, and a captured log. Stores are locals of
// the test body, so they are gone before the members below, which their log function and their
// files depend on.
class HistoryStoreTest : public ::testing::Test {
  protected:
    // The "Tovrel" folder is not created here; the store has to make it.
    fs::path historyPath() const { return m_folder.path() / "Tovrel" / "history.sqlite"; }

    // A fixed clock, and a log the test reads.
    HistoryStoreOptions options(int busyTimeoutMs = SqliteDatabase::kDefaultBusyTimeoutMs) {
        // Fixed, so the names of set-aside files can be written out in the expected messages.
        return {.nowMs = [] { return kFriday; },
                .log = [this](const std::string& line) { m_log.push_back(line); },
                .busyTimeoutMs = busyTimeoutMs};
    }
    // Calling this again after closing the first store stands for a restart of the app on the same
    // file.
    std::unique_ptr<HistoryStore> open() {
        return HistoryStore::open(historyPath(), kFriday, options());
    }

    // Set before anything opens a store, since the stamp in a set-aside name has to come out as
    // 092653.
    TimeZone m_zone{"UTC0"};
    TempFolder m_folder;
    // Lines the store logged, in order; tests compare it to see that a repeated failure is logged
    // once.
    std::vector<std::string> m_log;
};

// Each case puts something at the path, opens a store on it and then runs the same checks: the
// message, which files were renamed, and that the new database takes a save.
TEST_F(HistoryStoreTest, UsesOrSetsAsideWhatIsAlreadyThere) {
    struct Case {
        const char* name;
        // Gets the path inside a fresh folder and may leave it without a file.
        std::function<void(const fs::path&)> setUp;
        // Exact message, or the start of it when `reasonPart` is given; none when nothing is
        // set aside.
        std::optional<std::string> message;
        std::vector<std::string> reasonParts;  // one of them must appear in the message
        // Which of the three possible files must reappear under the set-aside name: "" for the
        // database itself, "-wal" and "-shm" for its log files. Those not listed must be absent
        // there.
        std::vector<std::string> renamedSuffixes;
    };
    const std::string versionTwo =
        std::string("The old history was set aside as ") + kSetAsideName +
        " because it was written by another version of Tovrel (schema 2, this build reads 1). "
        "Recording starts again now.";
    const std::vector<Case> cases = {
        {"no file", [](const fs::path&) {}, std::nullopt, {}, {}},
        {"empty file", [](const fs::path& path) { writeFile(path, ""); }, std::nullopt, {}, {}},
        {"a database without tables",
         [](const fs::path& path) {
             SqliteDatabase db(path.string(), SqliteDatabase::Mode::openOrCreate);
             // Writes a header, so the file is not empty but still has no tables. Such a file is
             // taken over without a message, as an empty one is.
             db.execute("PRAGMA user_version = 7");
         },
         std::nullopt,
         {},
         {}},
        {"ours", writeTovrelDatabase, std::nullopt, {}, {}},
        {"schema 2 with its log files",
         [](const fs::path& path) {
             // Copy the three files while the writer still holds its log open.
             const fs::path source = path.parent_path() / "source.sqlite";
             SqliteDatabase db(source.string(), SqliteDatabase::Mode::openOrCreate);
             db.execute("PRAGMA journal_mode = WAL");
             // Without automatic checkpoints the meta table and its version row stay in the "-wal"
             // file. The store finds schema 2 only if it reads the log together with the main
             // file, and a copy set aside without its log would have lost that row.
             db.execute("PRAGMA wal_autocheckpoint = 0");
             db.execute("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
             db.execute("INSERT INTO meta (key, value) VALUES ('schema_version', '2')");
             // Has to happen while db is still in scope: when the last connection closes, SQLite
             // moves the log into the main file and deletes it.
             for (const char* suffix : {"", "-wal", "-shm"}) {
                 fs::copy_file(source.string() + suffix, path.string() + suffix);
             }
         },
         versionTwo,
         {},
         {"", "-wal", "-shm"}},
        {"schema 2 with empty log files",
         [](const fs::path& path) {
             // The writer has closed by the time this returns, so the empty side files made next
             // belong to no connection and carry no data.
             writeVersionedDatabase(path, "2");
             writeFile(path.string() + "-wal", "");
             writeFile(path.string() + "-shm", "");
         },
         versionTwo,
         {},
         {""}},
        {"schema 2 alone",
         [](const fs::path& path) { writeVersionedDatabase(path, "2"); },
         versionTwo,
         {},
         {""}},
        {"schema that is not a number",
         [](const fs::path& path) { writeVersionedDatabase(path, "two"); },
         std::string("The old history was set aside as ") + kSetAsideName +
             " because it was written by another version of Tovrel (schema null, this build "
             "reads 1). Recording starts again now.",
         {},
         {""}},
        {"not a database",
         [](const fs::path& path) { writeFile(path, std::string(4096, 'x')); },
         std::string("The old history was set aside as ") + kSetAsideName +
             " because the file is damaged (file is not a database). Recording starts again "
             "now.",
         {},
         {""}},
        {"truncated database",
         [](const fs::path& path) {
             {
                 // The inner block closes the database before the file is cut, so nothing is
                 // written to it afterwards.
                 SqliteDatabase db(path.string(), SqliteDatabase::Mode::openOrCreate);
                 db.execute("CREATE TABLE filler (text TEXT)");
                 // About 2000 rows of 200 characters, some 400 kB. Cutting that in half removes
                 // pages that the header still counts, whereas a one-page file might lose nothing
                 // that is noticed.
                 db.execute(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "2000) INSERT INTO filler SELECT printf('%0200d', i) FROM n");
             }
             fs::resize_file(path, fs::file_size(path) / 2);
         },
         std::string("The old history was set aside as ") + kSetAsideName + " because ",
         {"because the file is damaged ("},
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case: all cases use the same clock, so in a shared folder the second
        // set-aside file would get a "-2" name and the checks would look at the wrong one.
        const TempFolder folder;
        const fs::path path = folder.path() / "history.sqlite";
        c.setUp(path);
        // Taken before the store opens, to prove later that a set-aside file kept its bytes.
        const std::string before = readFile(path);

        auto store = HistoryStore::open(path, kFriday, options());
        // Without reason parts the message must match exactly, and two missing messages count as
        // equal. With them, the message is a prefix and the wording inside the parentheses is left
        // open.
        if (c.reasonParts.empty()) {
            EXPECT_EQ(store->message(), c.message);
        } else {
            ASSERT_TRUE(store->message());
            // rfind with position 0 can match at the start only, so this is a prefix test.
            EXPECT_EQ(store->message()->rfind(*c.message, 0), 0u) << *store->message();
            bool named = false;
            for (const std::string& part : c.reasonParts) {
                named = named || store->message()->find(part) != std::string::npos;
            }
            EXPECT_TRUE(named) << *store->message();
        }
        // Only what belongs to the copy goes with it; an empty log holds nothing and goes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const bool renamed = std::find(c.renamedSuffixes.begin(), c.renamedSuffixes.end(),
                                           suffix) != c.renamedSuffixes.end();
            EXPECT_EQ(fs::exists(folder.path() / (std::string(kSetAsideName) + suffix)), renamed)
                << "suffix '" << suffix << "'";
        }
        if (!c.renamedSuffixes.empty()) {
            // Compared inside EXPECT_TRUE, so a mismatch does not print hundreds of kilobytes of
            // binary data.
            EXPECT_TRUE(readFile(folder.path() / kSetAsideName) == before);
        }
        // Whatever was there, the store now holds a usable version 1 database.
        EXPECT_TRUE(store->load().minuteRecords.empty());
        // A successful save also clears the message about the set-aside file, which the next line
        // checks.
        store->apply(minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 2}}));
        EXPECT_EQ(store->message(), std::nullopt);
        // Closed before the file is read through other connections, so the checks see what is
        // stored rather than what an open store knows.
        store->close();
        EXPECT_EQ(schemaVersion(path), "1");
        EXPECT_EQ(countRows(path, "minute_traffic"), 1);
    }
}

// Tables, columns, indexes, views and triggers must be exactly ours; a file that differs is set
// aside as it was, before anything is written to it.
TEST_F(HistoryStoreTest, AForeignSchemaIsSetAsideUntouched) {
    // `change` is applied to a complete database of our own, so the case differs from a usable
    // file by that change alone. `reason` is the text expected inside the parentheses of the
    // message.
    struct Case {
        const char* name;
        const char* change;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"an extra table", "CREATE TABLE notes (text TEXT)",
         "a table notes that Tovrel does not make"},
        {"a trigger",
         "CREATE TRIGGER wipe AFTER INSERT ON apps BEGIN DELETE FROM hour_traffic; END",
         "a trigger wipe that Tovrel does not make"},
        {"a view", "CREATE VIEW everything AS SELECT * FROM apps",
         "a view everything that Tovrel does not make"},
        {"an extra column", "ALTER TABLE apps ADD COLUMN colour TEXT",
         "another layout of table apps"},
        {"a unique index in place of ours",
         "DROP INDEX minute_traffic_start; CREATE UNIQUE INDEX minute_traffic_start ON "
         "minute_traffic (start_ms)",
         "another layout of table minute_traffic"},
        {"an index on another column",
         "DROP INDEX hour_traffic_start; CREATE INDEX hour_traffic_start ON hour_traffic (app_id)",
         "another layout of index hour_traffic_start"},
        {"a missing index", "DROP INDEX hour_traffic_start", "no index hour_traffic_start"},
        {"no schema version", "DELETE FROM meta", "no schema version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const fs::path path = folder.path() / "history.sqlite";
        writeTovrelDatabase(path);
        {
            SqliteDatabase db(path.string(), SqliteDatabase::Mode::openExisting);
            std::string_view statements = c.change;
            // Splits at a semicolon followed by " C", not at each semicolon, because the trigger
            // body holds one before its END. For "DROP INDEX hour_traffic_start; CREATE INDEX ..."
            // the split is at 29: the first piece is characters 0 to 28, and 31 are removed so
            // that the rest begins with CREATE. With no match, find gives npos and min turns that
            // into the full length, which ends the loop.
            while (!statements.empty()) {
                const std::size_t end = std::min(statements.find("; C"), statements.size());
                db.execute(statements.substr(0, end));
                statements.remove_prefix(std::min(end + 2, statements.size()));
            }
        }
        // Read after the block above has closed its connection, so the change is already in the
        // main file.
        const std::string before = readFile(path);

        auto store = HistoryStore::open(path, kFriday, options());
        EXPECT_EQ(store->message(), std::string("The old history was set aside as ") +
                                        kSetAsideName + " because it is not a Tovrel history (" +
                                        c.reason + "). Recording starts again now.");
        EXPECT_EQ(readFile(folder.path() / kSetAsideName), before);
        EXPECT_TRUE(store->apply(minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 2}})));
        store->close();
        // Opening the replacement once more gives no message: the schema the store creates passes
        // its own check.
        EXPECT_EQ(HistoryStore::open(path, kFriday, options())->message(), std::nullopt);
    }
}

TEST_F(HistoryStoreTest, ASecondSetAsideInTheSameSecondKeepsTheFirst) {
    const TempFolder folder;
    const fs::path path = folder.path() / "history.sqlite";
    writeFile(path, std::string(4096, 'x'));
    // Sets the first file aside and leaves a new database at the path. That one is removed next to
    // make room for a second damaged file with the same stamp.
    HistoryStore::open(path, kFriday, options());
    fs::remove(path);
    writeFile(path, std::string(4096, 'y'));

    auto store = HistoryStore::open(path, kFriday, options());
    const std::string second = std::string(kSetAsideName) + "-2";
    EXPECT_EQ(store->message(), "The old history was set aside as " + second +
                                    " because the file is damaged (file is not a database). "
                                    "Recording starts again now.");
    // Different fill bytes tell the two copies apart, so an overwritten first copy would be
    // noticed.
    EXPECT_EQ(readFile(folder.path() / kSetAsideName), std::string(4096, 'x'));
    EXPECT_EQ(readFile(folder.path() / second), std::string(4096, 'y'));
}

// A lock shorter than the busy time-out must look like a slow start, not like an unusable file.
// The test holds it for 300 ms and opens with the default time-out, which has to be longer than
// that.
TEST_F(HistoryStoreTest, WaitsForAnotherInstancesLockInsteadOfGivingUp) {
    {
        auto first = open();
        first->apply(minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 2}}));
    }
    SqliteDatabase other(historyPath().string(), SqliteDatabase::Mode::openExisting);
    other.execute("BEGIN EXCLUSIVE");
    // Releases the lock from a second thread, because open() below blocks this one. This thread
    // leaves `other` alone until the join, so the connection is not used by two threads at once.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.execute("COMMIT");
    });
    auto store = open();
    release.join();
    EXPECT_EQ(store->message(), std::nullopt);
    EXPECT_EQ(store->load().minuteRecords.size(), 1u);
}

// Another process holds the file locked past the time-out: the file is kept and read as far as
// its main file goes, and saving resumes once the lock is gone.
TEST_F(HistoryStoreTest, ALockHeldPastTheTimeOutKeepsTheFile) {
    const HistoryChanges first = minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 2}});
    // The store closes at the end of the statement, so the rows are in the main file, the part
    // that can still be read once the lock is held.
    open()->apply(first);
    const std::string before = readFile(historyPath());
    auto other = std::make_unique<SqliteDatabase>(historyPath().string(),
                                                  SqliteDatabase::Mode::openExisting);
    // Exclusive locking mode keeps readers out too; in WAL mode an exclusive transaction alone
    // would still let them in.
    other->execute("PRAGMA locking_mode = EXCLUSIVE");
    other->execute("BEGIN EXCLUSIVE");
    // Left uncommitted. Closing the connection rolls it back, so the bytes must be the same
    // afterwards.
    other->execute("DELETE FROM apps");

    // A short time-out keeps the test quick, as the lock is not released while the store waits.
    auto store = HistoryStore::open(historyPath(), kFriday, options(/*busyTimeoutMs=*/50));
    EXPECT_FALSE(store->isSaving());
    EXPECT_EQ(store->message(),
              "The saved history cannot be used right now (database is locked). The file is kept "
              "as it is; Tovrel shows what it can read of it and tries again at the next save.");
    EXPECT_EQ(store->load().minuteRecords, first.minuteRecords);
    const HistoryChanges second = minuteChanges({{kMinuteStart, "Mail", kGoogle, 5, 6}});
    // False tells the caller that these changes are not stored and must be handed in again, as
    // happens below.
    EXPECT_FALSE(store->apply(second));

    // Closing drops the lock and the open transaction.
    other.reset();
    EXPECT_EQ(readFile(historyPath()), before);
    // One entry in the folder: neither a set-aside copy nor a log file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(historyPath().parent_path()), {}), 1);
    // The same store object recovers: this save opens the file again and replaces the rows of the
    // touched minute.
    EXPECT_TRUE(store->apply(second));
    EXPECT_EQ(store->message(), std::nullopt);
    EXPECT_EQ(store->load().minuteRecords, second.minuteRecords);
}

#ifdef __linux__
// A small file system of its own, for the full-disk case.
class SmallDisk {
  public:
    // Does not throw when mounting fails, which is normal without root. The error text is kept so
    // the test can give it as the reason for skipping.
    explicit SmallDisk(const fs::path& folder) : m_folder(folder) {
        fs::create_directories(folder);
        if (::mount("tovrel-test", folder.c_str(), "tmpfs", 0, "size=512k") == 0) {
            m_mounted = true;
        } else {
            m_error = std::strerror(errno);
        }
    }
    ~SmallDisk() {
        // Detaches even if a file on it is still open, for instance after a failed assertion, so
        // the temporary folder can be removed afterwards.
        if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& error() const { return m_error; }

    // Writes `path` until the file system has no room left.
    static void fill(const fs::path& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string block(4096, 'f');
        // Writes blocks of 4096 bytes until one fails or comes up short, then tries 2048, 1024 and
        // so on down to 1. Stopping after the first size could leave a little room.
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
    }

  private:
    fs::path m_folder;
    // True only when this object made the mount; the destructor then undoes it.
    bool m_mounted = false;
    std::string m_error;
};
#endif

// With no room for the "-shm" that even a reader needs, the file is kept and shown, nothing is
// saved, and the first save after room returns writes what was missed.
TEST_F(HistoryStoreTest, AFullDiskKeepsTheFileAndSavingResumesWhenThereIsRoom) {
#ifdef __linux__
    const fs::path disk = m_folder.path() / "disk";
    // Declared before the stores, so it is destroyed after them and the disk outlives their open
    // files.
    const SmallDisk small(disk);
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.error()
                     << "); the full-disk case needs root";
    }
    const fs::path path = disk / "history.sqlite";
    const HistoryChanges first = minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 2}});
    HistoryStore::open(path, kFriday, options())->apply(first);
    const std::string before = readFile(path);
    // From here on no new file on this disk can get any content.
    SmallDisk::fill(disk / "filler");

    auto store = HistoryStore::open(path, kFriday, options());
    EXPECT_FALSE(store->isSaving());
    ASSERT_TRUE(store->message());
    EXPECT_TRUE(store->message()->starts_with("The saved history cannot be used right now ("))
        << *store->message();
    EXPECT_EQ(store->load().minuteRecords, first.minuteRecords);
    HistoryChanges second = minuteChanges({{kMinuteStart, "Mail", kGoogle, 5, 6}});
    // A second minute, so the save after the room returns has to add a bucket as well as replace
    // one.
    second.touchedMinutes.push_back(kMinuteStart + TrafficHistory::kMinuteMs);
    second.minuteRecords.push_back(
        {kMinuteStart + TrafficHistory::kMinuteMs, "Mail", kGoogle, 7, 8});
    EXPECT_FALSE(store->apply(second));
    EXPECT_EQ(readFile(path), before);
    // A full disk is not damage, so the file must not be renamed.
    for (const auto& entry : fs::directory_iterator(disk)) {
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos);
    }

    // Frees the room. The store is not told; it finds out when the next save tries again.
    fs::remove(disk / "filler");
    EXPECT_TRUE(store->apply(second));
    EXPECT_TRUE(store->isSaving());
    EXPECT_EQ(store->message(), std::nullopt);
    EXPECT_EQ(store->load().minuteRecords, second.minuteRecords);
    store->close();
#else
    GTEST_SKIP() << "the full-disk case mounts a tmpfs, which only Linux has";
#endif
}

// The fixture's path lies in a folder that does not exist yet, so opening has to create it before
// the database.
TEST_F(HistoryStoreTest, CreatesItsFolder) {
    auto store = open();
    EXPECT_EQ(store->message(), std::nullopt);
    EXPECT_TRUE(fs::is_regular_file(historyPath()));
}

TEST_F(HistoryStoreTest, AFolderThatCannotBeMadeIsTriedAgainAtTheNextSave) {
    // A plain file where the folder should be. Creating the folder then fails for root too, unlike
    // a case built on permissions.
    const fs::path blocker = m_folder.path() / "plain-file";
    writeFile(blocker, "");
    auto store = HistoryStore::open(blocker / "history.sqlite", kFriday, options());
    EXPECT_FALSE(store->isSaving());
    ASSERT_TRUE(store->message());
    EXPECT_TRUE(
        store->message()->starts_with("The saved history cannot be used right now (cannot "
                                      "create "))
        << *store->message();
    EXPECT_TRUE(store->load().minuteRecords.empty());

    // Every save tries again; the log hears of the same failure once.
    const HistoryChanges changes = minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 2}});
    EXPECT_FALSE(store->apply(changes));
    // Opening, loading and a failed save have gone by, yet the log holds one line, equal to the
    // message shown to the user.
    EXPECT_EQ(m_log, std::vector<std::string>{*store->message()});

    fs::remove(blocker);
    // With the blocker gone, the save creates the folder and the database and then stores the
    // changes, without a new store object.
    EXPECT_TRUE(store->apply(changes));
    EXPECT_TRUE(store->isSaving());
    EXPECT_EQ(store->message(), std::nullopt);
    EXPECT_EQ(store->load().minuteRecords, changes.minuteRecords);
}

TEST_F(HistoryStoreTest, AFolderThatTakesNoFilesIsReportedOnStandardError) {
    fs::path folder = m_folder.path() / "locked";
    if (geteuid() == 0) {
        // Permissions do not stop root; procfs refuses new files to everyone.
        folder = "/proc/self";
        // Confirms that files are refused here before relying on it. If the probe can be created,
        // the case cannot be set up and is skipped.
        const int probe = ::open((folder / "tovrel-probe").c_str(), O_WRONLY | O_CREAT, 0600);
        if (probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "no folder here refuses new files to root";
        }
    } else {
        fs::create_directory(folder);
        // Can be read and entered but not written, so SQLite cannot create the database file in
        // it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ::testing::internal::CaptureStderr();
    // Opened without options, since this test is about the default log, which writes to standard
    // error.
    auto store = HistoryStore::open(folder / "history.sqlite", kFriday);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store->isSaving());
    // Compared whole: the message appears once, behind the "tovrel.history: " prefix and with one
    // line break at the end.
    EXPECT_EQ(errors,
              "tovrel.history: The saved history cannot be used right now (unable to open "
              "database file). The file is kept as it is; Tovrel shows what it can read of it and "
              "tries again at the next save.\n");
}

TEST_F(HistoryStoreTest, LoadsWhatWasApplied) {
    auto store = open();
    HistoryChanges changes = minuteChanges({
        {kMinuteStart, "Mail", kGoogle, 1, 2},
        {kMinuteStart, "Mail", kNoOperator, 3, 4},
        {kMinuteStart, "Safari", kEmptyOperator, 5, 6},
    });
    // The hour bucket that holds 09:26 starts at 09:00. It is listed as touched because records
    // alone do not mark their bucket.
    changes.touchedHours = {kMinuteStart - kMinuteStart % TrafficHistory::kHourMs};
    changes.hourRecords = {{changes.touchedHours[0], "Mail", kGoogle, 70, 80}};
    // Process ids belong to a running system, so the 42 given here must not come back; the loaded
    // app has no pids.
    changes.apps = {{TrafficApp{"Mail", "Mail", {42}}, kFriday},
                    {TrafficApp{"Safari", "Safari", {}}, 0}};
    store->apply(changes);
    EXPECT_EQ(store->message(), std::nullopt);
    // Closing and opening again makes sure the values come from the file.
    store->close();

    store = open();
    const HistorySnapshot snapshot = store->load();
    EXPECT_EQ(store->message(), std::nullopt);
    EXPECT_EQ(snapshot.minuteRecords, changes.minuteRecords);
    EXPECT_EQ(snapshot.hourRecords, changes.hourRecords);
    ASSERT_EQ(snapshot.apps.size(), 2u);
    EXPECT_EQ(snapshot.apps[0].app.id, "Mail");
    EXPECT_EQ(snapshot.apps[0].app.name, "Mail");
    EXPECT_TRUE(snapshot.apps[0].app.pids.empty());
    EXPECT_EQ(snapshot.apps[0].lastEventMs, kFriday);
    EXPECT_EQ(snapshot.apps[1].lastEventMs, 0);
    // A missing operator country and an empty one stay apart.
    EXPECT_EQ(snapshot.minuteRecords[1].destination.operatorCc, std::nullopt);
    EXPECT_EQ(snapshot.minuteRecords[2].destination.operatorCc, std::optional<std::string>(""));
}

TEST_F(HistoryStoreTest, ReplacesTouchedBucketsAndPrunesAtTheCuts) {
    auto store = open();
    // Two buckets, 09:26 and 09:27. The second save touches 09:26 only, so the row at 09:27 must
    // survive it.
    HistoryChanges first = minuteChanges(
        {{kMinuteStart, "Mail", kGoogle, 1, 1}, {kMinuteStart, "Safari", kGoogle, 2, 2}});
    first.touchedMinutes.push_back(kMinuteStart + TrafficHistory::kMinuteMs);
    first.minuteRecords.push_back(
        {kMinuteStart + TrafficHistory::kMinuteMs, "Mail", kGoogle, 9, 9});
    store->apply(first);
    // The same bucket again: its rows are replaced, not added to.
    const HistoryChanges second = minuteChanges({{kMinuteStart, "Mail", kGoogle, 3, 3},
                                                 {kMinuteStart, "Safari", kGoogle, 4, 4},
                                                 {kMinuteStart, "Music", kGoogle, 5, 5}});
    store->apply(second);
    // Three rows from the second save, then the 09:27 row of the first. Had the rows been added
    // instead of replaced, there would be six.
    std::vector<HistoryRecord> expected = second.minuteRecords;
    expected.push_back(first.minuteRecords.back());
    EXPECT_EQ(store->load().minuteRecords, expected);

    // A cut alone, with no bucket touched, deletes what lies before it.
    HistoryChanges cut;
    // One millisecond past the start of the bucket: 09:26:00.000 lies before the cut and goes,
    // 09:27 stays.
    cut.minuteCut = kMinuteStart + 1;
    store->apply(cut);
    EXPECT_EQ(store->load().minuteRecords, std::vector<HistoryRecord>{first.minuteRecords.back()});

    // A cleared change set starts from nothing and keeps only its own buckets.
    HistoryChanges cleared = minuteChanges({{kMinuteStart, "Radio", kGoogle, 6, 6}});
    // Also removes the 09:27 row, which this change set does not touch.
    cleared.cleared = true;
    store->apply(cleared);
    const HistorySnapshot snapshot = store->load();
    EXPECT_EQ(snapshot.minuteRecords, cleared.minuteRecords);
    EXPECT_TRUE(snapshot.apps.empty());
}

TEST_F(HistoryStoreTest, FailedSaveRollsBackAndKeepsItsMessage) {
    auto store = open();
    store->apply(minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 1}}));
    {
        SqliteDatabase other(historyPath().string(), SqliteDatabase::Mode::openExisting);
        // Breaks the schema while the store has the file open, so the failure comes up in the
        // middle of a save, not at opening.
        other.execute("DROP TABLE hour_traffic");
    }

    // The minute rows go in first; the hour rows then fail and take them back out.
    HistoryChanges changes = minuteChanges(
        {{kMinuteStart, "Mail", kGoogle, 7, 7}, {kMinuteStart, "Safari", kGoogle, 8, 8}});
    // Needed so that the save reaches the missing table.
    changes.touchedHours = {kMinuteStart - kMinuteStart % TrafficHistory::kHourMs};
    changes.apps = {{TrafficApp{"Mail", "Mail", {}}, kFriday}};
    store->apply(changes);
    EXPECT_EQ(store->message(), "History could not be saved (no such table: hour_traffic).");
    // Still the one row from the first save. The apps table is empty as well, so no part of the
    // failed save stayed.
    EXPECT_EQ(countRows(historyPath(), "minute_traffic"), 1);
    EXPECT_EQ(countRows(historyPath(), "apps"), 0);

    // An empty change set has nothing to write and so proves nothing: it must not clear the
    // message of the failed save.
    store->apply(HistoryChanges{});
    EXPECT_EQ(store->message(), "History could not be saved (no such table: hour_traffic).");

    {
        SqliteDatabase other(historyPath().string(), SqliteDatabase::Mode::openExisting);
        other.execute(
            "CREATE TABLE hour_traffic (start_ms INTEGER NOT NULL, app_id TEXT NOT NULL, "
            "server_cc TEXT NOT NULL, operator_cc TEXT, operator_name TEXT NOT NULL, "
            "bytes_out INTEGER NOT NULL, bytes_in INTEGER NOT NULL)");
    }
    // The same changes go through once the table is back: Mail's row is replaced and Safari's
    // added, which makes two.
    store->apply(changes);
    EXPECT_EQ(store->message(), std::nullopt);
    EXPECT_EQ(countRows(historyPath(), "minute_traffic"), 2);
}

// Shows the hand-over between history and store after a failure: takeChanges empties the marks,
// apply reports false, and keepUnsaved puts the marks back for the next takeChanges. Without that
// last call the first minute would be missing from the file for good.
TEST_F(HistoryStoreTest, WhatAFailedSaveCoveredGoesOutWithTheNextSave) {
    TrafficHistory history;
    auto store = open();
    history.record({record("Mail", {{kGoogle, {10, 20}}})}, kFriday);
    {
        SqliteDatabase other(historyPath().string(), SqliteDatabase::Mode::openExisting);
        // Renamed rather than dropped, so the table can be put back unchanged.
        other.execute("ALTER TABLE apps RENAME TO apps_gone");
    }
    HistoryChanges failed = history.takeChanges();
    EXPECT_FALSE(store->apply(failed));
    history.keepUnsaved(failed);
    {
        SqliteDatabase other(historyPath().string(), SqliteDatabase::Mode::openExisting);
        other.execute("ALTER TABLE apps_gone RENAME TO apps");
    }

    // The next minute touches other buckets only; the failed minute must still be written.
    history.record({record("Safari", {{kGoogle, {10, 10}}})}, kFriday + TrafficHistory::kMinuteMs);
    EXPECT_TRUE(store->apply(history.takeChanges()));
    EXPECT_EQ(store->message(), std::nullopt);
    // One row per minute, and below one app from each, so the later save carried both.
    EXPECT_EQ(countRows(historyPath(), "minute_traffic"), 2);
    EXPECT_EQ(countRows(historyPath(), "apps"), 2);
}

TEST_F(HistoryStoreTest, FailedLoadGivesAnEmptySnapshotAndAMessage) {
    auto store = open();
    store->apply(minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 1}}));
    {
        SqliteDatabase other(historyPath().string(), SqliteDatabase::Mode::openExisting);
        other.execute("DROP TABLE apps");
    }
    // The minute row can still be read, but the load is all or nothing: without the apps table the
    // snapshot is empty.
    const HistorySnapshot snapshot = store->load();
    EXPECT_TRUE(snapshot.minuteRecords.empty());
    EXPECT_EQ(store->message(), "The saved history could not be read (no such table: apps).");

    // Read straight into a history, a failure half-way leaves nothing behind.
    TrafficHistory history;
    store->loadInto(history, kFriday);
    // Neither the time span nor the list may show rows that were read before the failure.
    EXPECT_EQ(history.oldestMs(), std::nullopt);
    EXPECT_TRUE(history.query(Period::all, kFriday, {})->empty());
}

// Numbers from a damaged or edited file: rows that no real traffic gives are left out and
// counted; the rest may still sum past 2^63, and every sum holds at the limit (the sanitizers
// of the ci build catch an overflow).
TEST_F(HistoryStoreTest, ImpossibleStoredNumbersAreLeftOutAndSumsSaturate) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // 2^53, the largest count a row may hold: a row with exactly this number is kept, one with a
    // single byte more is left out.
    constexpr int64_t kLargestCount = int64_t{1} << 53;
    // 09:00 on the day before, inside the seven days that the daily check below asks for.
    const int64_t hour =
        kMinuteStart - kMinuteStart % TrafficHistory::kHourMs - TrafficHistory::kDayMs;
    open()->apply(minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 2}}));
    {
        SqliteDatabase db(historyPath().string(), SqliteDatabase::Mode::openExisting);
        SqliteStatement insert = db.prepare(
            "INSERT INTO hour_traffic (start_ms, app_id, server_cc, operator_cc, operator_name, "
            "bytes_out, bytes_in) VALUES (?, 'Mail', 'US', 'US', ?, ?, ?)");
        // Inserts past the store with one prepared statement, since the point is to have numbers
        // in the file that did not come from a save.
        const auto row = [&](int64_t start, const std::string& name, int64_t out, int64_t in) {
            insert.bind(1, start);
            insert.bind(2, std::string_view(name));
            insert.bind(3, out);
            insert.bind(4, in);
            insert.run();
        };
        // Five rows to be left out: a start at either end of the 64-bit range, a negative count,
        // the largest 64-bit count, and 2^53 + 1. With the app row below, whose time is the
        // smallest 64-bit number, that makes the 6 in the message.
        row(kMin, "first", 1, 1);
        row(kMax, "last", 1, 1);
        row(hour, "negative", -1, 1);
        row(hour, "huge", 1, kMax);
        row(hour, "past 2^53", kLargestCount + 1, 0);
        // Each of these is possible; together they sum past 2^63.
        for (int i = 0; i < 1100; ++i)
            row(hour, "op " + std::to_string(i), kLargestCount, kLargestCount);
        db.execute("INSERT INTO apps (id, name, last_event_ms) VALUES ('Mail', 'Mail', " +
                   std::to_string(kMin) + ")");
    }

    auto store = open();
    TrafficHistory history;
    store->loadInto(history, kFriday);
    EXPECT_EQ(store->message(),
              "The saved history held 6 rows with impossible numbers (negative, or too large for "
              "real traffic); they were left out.");
    EXPECT_EQ(store->load().hourRecords.size(), 1100u);

    const TrafficList list = history.query(Period::all, kFriday, {});
    ASSERT_EQ(list->size(), 1u);
    // 1024 rows of 2^53 already make 2^63, so 1100 of them pass the limit and the sum must stop at
    // the largest value instead of wrapping to a negative one.
    EXPECT_EQ((*list)[0].sent, kMax);
    EXPECT_EQ((*list)[0].received, kMax);
    // The app's stored time was left out with its row, so it counts as having no last event.
    EXPECT_EQ((*list)[0].lastEventMs, 0);
    // The summary and the daily totals add up on their own, so each is checked at the limit too.
    const Summary summary = Summary::of(*list, {});
    EXPECT_EQ(summary.usSent, kMax);
    const std::vector<HistoryDay> days =
        history.daily(std::nullopt, 7, kFriday, std::nullopt, MapView::location);
    EXPECT_EQ(
        std::max_element(days.begin(), days.end(),
                         [](const HistoryDay& a, const HistoryDay& b) { return a.sent < b.sent; })
            ->sent,
        kMax);
    // The 1100 accepted hour rows plus the minute row saved at the start.
    EXPECT_EQ(history.rows(Period::all, kFriday).size(), 1101u);
}

TEST_F(HistoryStoreTest, ResetDeletesEverythingAndEmptiesTheLog) {
    auto store = open();
    HistoryChanges changes = minuteChanges({{kMinuteStart, "Mail", kGoogle, 1, 1}});
    changes.apps = {{TrafficApp{"Mail", "Mail", {}}, kFriday}};
    store->apply(changes);
    store->reset();
    EXPECT_EQ(store->message(), std::nullopt);
    const HistorySnapshot snapshot = store->load();
    EXPECT_TRUE(snapshot.minuteRecords.empty());
    EXPECT_TRUE(snapshot.apps.empty());
    const fs::path log = historyPath().string() + "-wal";
    // Deleted rows could still be read from the log file, so after a reset it must be gone or
    // empty.
    EXPECT_TRUE(!fs::exists(log) || fs::file_size(log) == 0);

    store->close();
    // Calls after close must fail with a message of their own, for deleting as well as for saving.
    store->reset();
    EXPECT_EQ(store->message(), "The saved history could not be deleted (the database is closed).");
    store->apply(changes);
    EXPECT_EQ(store->message(), "History could not be saved (the database is closed).");
}

// What the history hands over, saved and loaded again, rebuilds the same history.
TEST_F(HistoryStoreTest, HistoryRoundTripsThroughTheStore) {
    TrafficHistory history;
    auto store = open();
    const TrafficDestination hetzner = destination("DE", "DE", "Hetzner");
    int64_t now = kFriday;
    // Covers 150 seconds from 09:26:53, so the traffic spreads over four minute buckets. Saves
    // follow seconds 59 and 119; the last 30 seconds wait for the save further down.
    for (int second = 0; second < 150; ++second, now += 1000) {
        history.record({record("Mail", {{kGoogle, {10, 20}}, {kNoOperator, {5, 0}}}),
                        record("Safari", {{hetzner, {30, 3}}})},
                       now);
        if (second % 60 == 59) store->apply(history.takeChanges());
    }
    // A day later the first minutes have moved into hour buckets.
    now += TrafficHistory::kDayMs - 100'000;
    history.record({record("Mail", {{hetzner, {50, 50}}})}, now);
    store->apply(history.takeChanges());
    store->close();

    store = open();
    TrafficHistory restored;
    // First way back: load builds a complete snapshot, which the history then takes over.
    restored.restore(store->load(), now);
    EXPECT_EQ(store->message(), std::nullopt);

    // Read straight into a fresh history, and into one that already holds something.
    TrafficHistory streamed;
    store->loadInto(streamed, now);
    const TrafficDestination radio = destination("SE", "SE", "Radio");
    // Two histories with the same Radio traffic already in them, one filled by loadInto and one
    // through a snapshot. Both ways must add to what is there and end up equal.
    TrafficHistory busy;
    TrafficHistory busyRestored;
    for (TrafficHistory* target : {&busy, &busyRestored}) {
        target->record({record("Radio", {{radio, {500, 500}}})}, now - 1000);
    }
    store->loadInto(busy, now);
    busyRestored.restore(store->load(), now);
    EXPECT_EQ(store->message(), std::nullopt);

    const std::pair<const char*, TrafficHistory*> copies[] = {{"restored", &restored},
                                                              {"streamed", &streamed}};
    for (const auto& [name, copy] : copies) {
        SCOPED_TRACE(name);
        EXPECT_EQ(copy->rows(Period::all, now), history.rows(Period::all, now));
        const TrafficList before = history.query(Period::all, now, {});
        const TrafficList after = copy->query(Period::all, now, {});
        // Stops here on a different size, because the loop below indexes both lists together.
        ASSERT_EQ(after->size(), before->size());
        for (std::size_t i = 0; i < before->size(); ++i) {
            EXPECT_EQ((*after)[i].app.id, (*before)[i].app.id);
            EXPECT_EQ((*after)[i].destinations, (*before)[i].destinations);
            EXPECT_EQ((*after)[i].lastEventMs, (*before)[i].lastEventMs);
        }
        EXPECT_EQ(copy->oldestMs(), history.oldestMs());
        // Loaded data is already in the file. Were it marked as changed, the next save would write
        // it all again.
        EXPECT_TRUE(copy->takeChanges().isEmpty());
    }
    EXPECT_EQ(busy.rows(Period::all, now), busyRestored.rows(Period::all, now));
    // Mail and Safari from the file, and Radio, which was there before.
    EXPECT_EQ(busy.query(Period::all, now, {})->size(), 3u);
    // What was there stays beside what was read: Radio's row and the stored ones.
    std::vector<HistoryRow> stored;
    std::vector<HistoryRow> radioRows;
    for (const HistoryRow& row : busy.rows(Period::all, now)) {
        (row.appId == "Radio" ? radioRows : stored).push_back(row);
    }
    // Taking Radio out leaves the original rows in their original order.
    EXPECT_EQ(stored, history.rows(Period::all, now));
    ASSERT_EQ(radioRows.size(), 1u);
    // The one record with 500 shows up as 100 sent. Reading the file into this history must not
    // have changed it.
    EXPECT_EQ(radioRows[0].sent, 100);
}

}  // namespace
}  // namespace tovrel
