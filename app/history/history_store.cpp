/*
 * Saves traffic rows and app names to SQLite and reads them back, with m_db as the state that both
 * directions share. Opening runs in a fixed order in connect(): check the file, move it aside if
 * the check says so, open, then prepare the schema. A write goes through ensureConnected(), which
 * repeats that sequence while m_db is null; a read goes through withReader(), which can do without
 * m_db. Helpers report failure by throwing, and the public methods turn that into text through
 * setMessage(). Once close() has set m_closed, the store does not open the file again.
 */
#include "app/history/history_store.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/history/history_file_check.h"
#include "app/history/history_schema.h"
#include "app/history/sqlite_database.h"
#include "app/history/sqlite_error.h"
#include "app/history/traffic_history.h"
#include "app/model/traffic_labels.h"
#include "app/settings/set_aside_name.h"

namespace tovrel {

namespace fs = std::filesystem;

namespace {

// Table names are joined into the SQL text because SQLite cannot bind a name as a parameter.
// deleteEverything() spells both names out again, so a rename must change both places.
constexpr const char* kMinuteTable = "minute_traffic";
constexpr const char* kHourTable = "hour_traffic";
// The files SQLite keeps beside a database: the write-ahead log, its index, and the rollback
// journal of a database in the older journal mode.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Stored numbers beyond these did not come from real traffic but from a damaged or edited file:
// counts past 2^53 are no longer exact as the doubles the window shows, times past the end of
// 9999 cannot be written as dates, and sums of such rows would overflow.
constexpr int64_t kMaxStoredBytes = int64_t{1} << 53;
constexpr int64_t kMaxStoredMs = 253'402'300'799'999;

// Both ends are allowed, and zero has to stay valid because readApps() puts 0 in place of a time
// it rejects.
bool plausibleTime(int64_t ms) { return ms >= 0 && ms <= kMaxStoredMs; }
bool plausibleBytes(int64_t bytes) { return bytes >= 0 && bytes <= kMaxStoredBytes; }

std::string skippedSentence(std::size_t rows) {
    return "The saved history held " + std::to_string(rows) + (rows == 1 ? " row" : " rows") +
           " with impossible numbers (negative, or too large for real traffic); they were left "
           "out.";
}

std::string unavailableSentence(const std::string& reason) {
    return "The saved history cannot be used right now (" + reason +
           "). The file is kept as it is; Tovrel shows what it can read of it and tries again "
           "at the next save.";
}

// Appends to the whole file name instead of replacing the extension, as SQLite does: "history.db"
// gives "history.db-wal".
std::string plusSuffix(const fs::path& path, std::string_view suffix) {
    return path.string() + std::string(suffix);
}

}  // namespace

std::unique_ptr<HistoryStore> HistoryStore::open(const fs::path& path, int64_t nowMs,
                                                 HistoryStoreOptions options) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<HistoryStore> store(new HistoryStore(path, std::move(options)));
    try {
        store->setMessage(store->connect(nowMs));
    } catch (const std::exception& error) {
        // The store is returned with m_db still null, which is what makes the next apply() or
        // reset() try to connect again.
        store->setMessage(unavailableSentence(error.what()));
    }
    return store;
}

HistoryStore::HistoryStore(fs::path path, HistoryStoreOptions options)
    : m_path(std::move(path)), m_options(std::move(options)) {}

HistoryStore::~HistoryStore() { close(); }

int64_t HistoryStore::now() const {
    if (m_options.nowMs) return m_options.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::string> HistoryStore::connect(int64_t nowMs) {
    // A bare file name has no parent, and asking for an empty folder path to be created would be
    // reported as an error.
    if (m_path.has_parent_path()) {
        std::error_code error;
        fs::create_directories(m_path.parent_path(), error);
        if (error) {
            throw std::runtime_error("cannot create " + m_path.parent_path().string() + ": " +
                                     error.message());
        }
    }
    std::optional<std::string> notice;
    // The check has to come before the opening below, which creates a file where none exists. An
    // unavailable verdict throws before anything is renamed; after a set-aside the path is free,
    // so the opening starts a new database.
    const HistoryFileCheck check = checkHistoryFile(m_path, m_options.busyTimeoutMs);
    if (check.verdict == HistoryFileCheck::Verdict::unavailable) {
        throw std::runtime_error(check.reason);
    }
    if (check.verdict == HistoryFileCheck::Verdict::setAside) {
        notice = setAside(check.reason, nowMs);
    }
    // Assigned before prepare() because that works through m_db. If preparing fails it must become
    // null again, or isSaving() would report true and later saves would skip the reconnect.
    m_db = std::make_unique<SqliteDatabase>(m_path.string(), SqliteDatabase::Mode::openOrCreate,
                                            m_options.busyTimeoutMs);
    try {
        prepare();
    } catch (...) {
        // Closing rolls back what the preparation had begun.
        m_db.reset();
        throw;
    }
    return notice;
}

std::string HistoryStore::setAside(const std::string& reason, int64_t nowMs) {
    // One base name serves the database and its companions, so the moved files still match each
    // other: base, base + "-wal" and so on. SQLite finds a log only by that naming.
    const std::string base = setAsideName(m_path, nowMs, kCompanions).string();
    // The logs go first: a database moved without its log loses what the log holds, and a log
    // left behind would be replayed into the new file. An empty one holds nothing and goes.
    std::vector<std::pair<fs::path, fs::path>> moved;
    // Puts back what was already renamed, as far as that works, so a failed set-aside does not
    // separate the database from its log. Empty companions that were removed are not recreated.
    const auto undo = [&moved] {
        for (const auto& [from, to] : moved) {
            std::error_code ignored;
            fs::rename(to, from, ignored);
        }
    };
    for (const std::string_view suffix : kCompanions) {
        const fs::path from = plusSuffix(m_path, suffix);
        std::error_code error;
        // The link itself is examined, not its target, so a dangling link at this name is still
        // noticed and moved out of the way.
        const fs::file_status status = fs::symlink_status(from, error);
        if (!fs::exists(status)) continue;
        // file_size sets the error when it fails, so the error is tested after it. If an empty
        // file cannot be removed, control falls through and it is renamed like a full one.
        if (fs::is_regular_file(status) && fs::file_size(from, error) == 0 && !error) {
            fs::remove(from, error);
            if (!error) continue;
        }
        const fs::path to = base + std::string(suffix);
        fs::rename(from, to, error);
        if (error) {
            undo();
            throw std::runtime_error("cannot rename " + from.string() + ": " + error.message());
        }
        moved.emplace_back(from, to);
    }
    std::error_code error;
    // The database moves last: until this succeeds the original name still holds it, and undo()
    // can bring its logs back beside it.
    fs::rename(m_path, base, error);
    if (error) {
        undo();
        throw std::runtime_error("cannot rename " + m_path.string() + ": " + error.message());
    }
    return "The old history was set aside as " + fs::path(base).filename().string() + " because " +
           reason + ". Recording starts again now.";
}

void HistoryStore::prepare() {
    // These settings come before BEGIN because SQLite cannot switch to WAL, or change the
    // synchronous level, inside a transaction. NORMAL in WAL mode may lose the latest commits in a
    // power cut but keeps the database consistent. With secure_delete, deleted content is
    // overwritten with zeros.
    m_db->execute("PRAGMA journal_mode = WAL");
    m_db->execute("PRAGMA synchronous = NORMAL");
    m_db->execute("PRAGMA secure_delete = ON");
    // Immediate: a deferred transaction that reads the schema before it writes cannot wait for
    // another connection's write lock; it fails at once.
    m_db->execute("BEGIN IMMEDIATE");
    createHistorySchema(*m_db);
    m_db->execute("COMMIT");
}

// The two failures report differently. After close() only the notice is filled, so that the caller
// can word its own sentence; after a failed connect the message is already set here, and the
// caller must not overwrite it.
bool HistoryStore::ensureConnected(std::optional<std::string>& notice) {
    if (m_db) return true;
    if (m_closed) {
        notice = "the database is closed";
        return false;
    }
    try {
        notice = connect(now());
        return true;
    } catch (const std::exception& error) {
        setMessage(unavailableSentence(error.what()));
        return false;
    }
}

// May call the reader twice: if the read-only connection fails halfway, the whole read starts
// again on the snapshot. A callback must therefore discard its earlier results first, or rows from
// the first attempt would appear twice.
template <typename Read>
void HistoryStore::withReader(const Read& read) {
    if (m_db) {
        read(*m_db);
        return;
    }
    if (m_closed) throw SqliteError("the database is closed");
    std::error_code missing;
    if (!fs::exists(m_path, missing)) return;
    std::unique_ptr<SqliteDatabase> reader;
    try {
        reader = std::make_unique<SqliteDatabase>(m_path.string(), SqliteDatabase::Mode::readOnly,
                                                  m_options.busyTimeoutMs);
        read(*reader);
    } catch (const SqliteError& error) {
        // Damage is passed on to the caller instead of being retried.
        if (error.showsDamage()) throw;
        // Locked by another process, or no room for the "-shm" that a reader needs: the main
        // file alone still holds everything up to the last checkpoint.
        reader.reset();
        SqliteDatabase snapshot(m_path.string(), SqliteDatabase::Mode::readOnlySnapshot,
                                m_options.busyTimeoutMs);
        read(snapshot);
    }
}

void HistoryStore::readTraffic(SqliteDatabase& db, const char* table,
                               const std::function<void(std::size_t rows)>& counted,
                               const TrafficRow& row, std::size_t& skipped) {
    {
        // The count includes rows that are skipped below, so it is an upper estimate suited to
        // reserving space, not the number of rows handed over.
        SqliteStatement count = db.prepare(std::string("SELECT count(*) FROM ") + table);
        if (count.step()) counted(static_cast<std::size_t>(std::max<int64_t>(0, count.int64At(0))));
    }
    SqliteStatement select = db.prepare(
        std::string("SELECT start_ms, app_id, server_cc, operator_cc, operator_name, bytes_out, "
                    "bytes_in FROM ") +
        table + " ORDER BY start_ms");
    while (select.step()) {
        const int64_t start = select.int64At(0);
        const ByteCounts bytes{select.int64At(5), select.int64At(6)};
        // One bad number drops the whole row. With bytes_out = -1 and a valid bytes_in, neither
        // count reaches the callback, and skipped grows by one.
        if (!plausibleTime(start) || !plausibleBytes(bytes.sent) ||
            !plausibleBytes(bytes.received)) {
            ++skipped;
            continue;
        }
        // The columns are NOT NULL in this schema; a file changed by hand may not keep to it.
        const DestinationView destination{select.textViewAt(2).value_or(kUnknownCc),
                                          select.textViewAt(3), select.textViewAt(4).value_or("")};
        row(start, select.textViewAt(1).value_or(""), destination, bytes);
    }
}

void HistoryStore::readApps(SqliteDatabase& db,
                            const std::function<void(const HistoryApp& app)>& app,
                            std::size_t& skipped) {
    SqliteStatement select = db.prepare("SELECT id, name, last_event_ms FROM apps");
    while (select.step()) {
        int64_t lastEventMs = select.int64At(2);
        if (!plausibleTime(lastEventMs)) {
            // The app is still named; only its time is left out.
            ++skipped;
            lastEventMs = 0;
        }
        app(HistoryApp{TrafficApp{select.textAt(0).value_or(""), select.textAt(1).value_or(""), {}},
                       lastEventMs});
    }
}

// All or nothing: if an error comes after some rows were read, the partly filled snapshot is
// dropped and an empty one returned.
HistorySnapshot HistoryStore::load() {
    try {
        HistorySnapshot snapshot;
        std::size_t skipped = 0;
        withReader([&](SqliteDatabase& db) {
            snapshot = {};
            skipped = 0;
            // The pointer also selects the table: the address of minuteRecords means the minute
            // table, the other one the hour table.
            for (auto* records : {&snapshot.minuteRecords, &snapshot.hourRecords}) {
                // A month holds hundreds of thousands of rows: growing the list as they come
                // would copy it over and over.
                readTraffic(
                    db, records == &snapshot.minuteRecords ? kMinuteTable : kHourTable,
                    [&](std::size_t rows) { records->reserve(rows); },
                    [&](int64_t start, std::string_view appId, const DestinationView& destination,
                        const ByteCounts& bytes) {
                        records->push_back(HistoryRecord{start, std::string(appId),
                                                         destination.materialised(), bytes.sent,
                                                         bytes.received});
                    },
                    skipped);
            }
            readApps(
                db, [&](const HistoryApp& app) { snapshot.apps.push_back(app); }, skipped);
        });
        reportSkipped(skipped);
        return snapshot;
    } catch (const std::exception& error) {
        setMessage("The saved history could not be read (" + std::string(error.what()) + ").");
        return {};
    }
}

void HistoryStore::loadInto(TrafficHistory& history, int64_t nowMs) {
    try {
        // Rows are collected in a separate object, so the caller's history is not touched until
        // reading has finished. It stays empty when there is no file to read, and emplace() inside
        // the callback discards a first attempt.
        std::optional<TrafficHistory> loaded;
        std::size_t skipped = 0;
        withReader([&](SqliteDatabase& db) {
            loaded.emplace();
            skipped = 0;
            // Rows go straight into the history, so there is no list here to reserve.
            auto ignoreCount = [](std::size_t) {};
            const std::pair<const char*, TrafficHistory::Slot> tables[] = {
                {kMinuteTable, TrafficHistory::Slot::minute},
                {kHourTable, TrafficHistory::Slot::hour}};
            for (const auto& [table, slot] : tables) {
                readTraffic(
                    db, table, ignoreCount,
                    [&](int64_t start, std::string_view appId, const DestinationView& destination,
                        const ByteCounts& bytes) {
                        loaded->addStored(slot, start, appId, destination, bytes);
                    },
                    skipped);
            }
            readApps(
                db, [&](const HistoryApp& app) { loaded->addStoredApp(app); }, skipped);
        });
        reportSkipped(skipped);
        if (loaded) {
            history.restore(std::move(*loaded), nowMs);
        } else {
            history.restore(HistorySnapshot{}, nowMs);
        }
    } catch (const std::exception& error) {
        setMessage("The saved history could not be read (" + std::string(error.what()) + ").");
        history.restore(HistorySnapshot{}, nowMs);
    }
}

void HistoryStore::reportSkipped(std::size_t rows) {
    if (rows == 0) return;
    // Said after whatever the opening had to say.
    setMessage(m_message ? *m_message + " " + skippedSentence(rows) : skippedSentence(rows));
}

// The steps run in a fixed order: clear, prune, replace touched slots, update apps. An empty
// change set succeeds without opening the file or changing the message.
bool HistoryStore::apply(const HistoryChanges& changes) {
    if (changes.isEmpty()) return true;
    std::optional<std::string> notice;
    if (!ensureConnected(notice)) {
        if (m_closed) setMessage("History could not be saved (" + *notice + ").");
        return false;
    }
    try {
        // BEGIN has its own try block because when it fails there is no transaction to roll back.
        m_db->execute("BEGIN");
    } catch (const std::exception& error) {
        setMessage("History could not be saved (" + std::string(error.what()) + ").");
        return false;
    }
    try {
        // Clearing must come first; later it would delete the new rows that arrive in the same
        // change set.
        if (changes.cleared) deleteEverything();
        const std::pair<const char*, const std::optional<int64_t>&> cuts[] = {
            {kMinuteTable, changes.minuteCut}, {kHourTable, changes.hourCut}};
        for (const auto& [table, cut] : cuts) {
            if (!cut) continue;
            // The comparison is strict: a cut of 120000 removes a row starting at 60000 and keeps
            // one starting at 120000.
            SqliteStatement prune =
                m_db->prepare(std::string("DELETE FROM ") + table + " WHERE start_ms < ?");
            prune.bind(1, *cut);
            prune.run();
        }
        replace(kMinuteTable, changes.touchedMinutes, changes.minuteRecords);
        replace(kHourTable, changes.touchedHours, changes.hourRecords);
        if (!changes.apps.empty()) {
            SqliteStatement insert = m_db->prepare(
                "INSERT OR REPLACE INTO apps (id, name, last_event_ms) VALUES (?, ?, ?)");
            for (const HistoryApp& app : changes.apps) {
                insert.bind(1, std::string_view(app.app.id));
                insert.bind(2, std::string_view(app.app.name));
                insert.bind(3, app.lastEventMs);
                insert.run();
            }
        }
        m_db->execute("COMMIT");
        // A file set aside on the way is still news; a failure before it is not.
        setMessage(std::move(notice));
        return true;
    } catch (const std::exception& error) {
        try {
            // The connection stays open for the next save, whose BEGIN would fail if this
            // transaction were still active.
            m_db->execute("ROLLBACK");
        } catch (const std::exception&) {
            // SQLite may already have rolled back on its own; either way nothing was written.
        }
        setMessage("History could not be saved (" + std::string(error.what()) + ").");
        return false;
    }
}

// Starts name the slots to empty, and records hold their complete new content. With starts {60000,
// 120000} and two records at 60000, the old rows of both slots go, two rows are inserted, and
// 120000 ends up without any. It relies on the caller's transaction, since between the two halves
// the rows are missing.
void HistoryStore::replace(const char* table, const std::vector<int64_t>& starts,
                           const std::vector<HistoryRecord>& records) {
    if (starts.empty()) return;
    {
        SqliteStatement remove =
            m_db->prepare(std::string("DELETE FROM ") + table + " WHERE start_ms = ?");
        for (const int64_t start : starts) {
            remove.bind(1, start);
            remove.run();
        }
    }
    if (records.empty()) return;
    SqliteStatement insert = m_db->prepare(
        std::string("INSERT INTO ") + table +
        " (start_ms, app_id, server_cc, operator_cc, operator_name, bytes_out, bytes_in) VALUES "
        "(?, ?, ?, ?, ?, ?, ?)");
    for (const HistoryRecord& record : records) {
        insert.bind(1, record.start);
        insert.bind(2, std::string_view(record.appId));
        insert.bind(3, std::string_view(record.destination.serverCc));
        insert.bind(4, record.destination.operatorCc);
        insert.bind(5, std::string_view(record.destination.operatorName));
        insert.bind(6, record.sent);
        insert.bind(7, record.received);
        insert.run();
    }
}

// Begins no transaction of its own: in apply() it joins the one already open, so a rollback brings
// the rows back.
void HistoryStore::deleteEverything() {
    m_db->execute("DELETE FROM minute_traffic");
    m_db->execute("DELETE FROM hour_traffic");
    m_db->execute("DELETE FROM apps");
}

void HistoryStore::reset() {
    std::optional<std::string> notice;
    if (!ensureConnected(notice)) {
        if (m_closed) setMessage("The saved history could not be deleted (" + *notice + ").");
        return;
    }
    try {
        deleteEverything();
        // SQLite refuses VACUUM inside a transaction, so reset() opens none. In WAL mode the
        // rebuilt pages land in the log first; the checkpoint that follows carries them into the
        // database file, which shrinks only then, and cuts the log to zero length.
        m_db->execute("VACUUM");
        m_db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
        setMessage(std::move(notice));
    } catch (const std::exception& error) {
        setMessage("The saved history could not be deleted (" + std::string(error.what()) + ").");
    }
}

void HistoryStore::close() {
    // Set even when no connection exists, so a store that failed to open stops retrying too.
    m_closed = true;
    if (!m_db) return;
    try {
        m_db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const std::exception&) {
        // A log left behind is replayed at the next opening.
    }
    m_db.reset();
}

// Compares with the last state passed here, including "no message". The same failure twice in a
// row is logged once; failure, success, failure is logged twice, because the success clears
// m_logged.
void HistoryStore::setMessage(std::optional<std::string> message) {
    m_message = std::move(message);
    if (m_message == m_logged) return;
    m_logged = m_message;
    if (!m_message) return;
    if (m_options.log) {
        m_options.log(*m_message);
    } else {
        std::cerr << "tovrel.history: " << *m_message << std::endl;
    }
}

}  // namespace tovrel
