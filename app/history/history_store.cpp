#include "app/history/history_store.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/history/local_time.h"
#include "app/history/sqlite_database.h"
#include "app/history/sqlite_error.h"
#include "app/history/traffic_history.h"
#include "app/model/traffic_labels.h"

namespace tovrel {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSchemaVersion = 1;
constexpr const char* kMinuteTable = "minute_traffic";
constexpr const char* kHourTable = "hour_traffic";
constexpr int kMaxSetAsideAttempts = 1000;

// A whole decimal integer, optionally signed; none for anything else.
std::optional<int64_t> parseInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::string plusSuffix(const fs::path& path, std::string_view suffix) {
    return path.string() + std::string(suffix);
}

}  // namespace

std::unique_ptr<HistoryStore> HistoryStore::open(const fs::path& path, int64_t nowMs) {
    try {
        if (path.has_parent_path()) {
            std::error_code error;
            fs::create_directories(path.parent_path(), error);
            if (error) {
                throw std::runtime_error("cannot create " + path.parent_path().string() + ": " +
                                         error.message());
            }
        }
        std::optional<std::string> message;
        if (const std::optional<std::string> reason = whyUnusable(path)) {
            message = setAside(path, *reason, nowMs);
        }
        auto db =
            std::make_unique<SqliteDatabase>(path.string(), SqliteDatabase::Mode::openOrCreate);
        std::unique_ptr<HistoryStore> store(new HistoryStore(std::move(db), std::move(message)));
        store->prepare();
        return store;
    } catch (const std::exception& error) {
        std::cerr << "Tovrel: history unavailable: " << error.what() << std::endl;
        return nullptr;
    }
}

HistoryStore::HistoryStore(std::unique_ptr<SqliteDatabase> db, std::optional<std::string> message)
    : m_db(std::move(db)), m_message(std::move(message)) {}

HistoryStore::~HistoryStore() { close(); }

std::optional<std::string> HistoryStore::whyUnusable(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return std::nullopt;
    if (fs::is_regular_file(status) && fs::file_size(path, error) == 0 && !error) {
        return std::nullopt;
    }
    try {
        // Read-only, so that closing it neither checkpoints a log into a file that may be set
        // aside nor deletes that log. Closed when it goes out of scope, whatever the outcome.
        SqliteDatabase db(path.string(), SqliteDatabase::Mode::readOnly);
        {
            SqliteStatement check = db.prepare("PRAGMA quick_check");
            const std::string result = check.step() ? check.textAt(0).value_or("null") : "";
            if (result != "ok") return "the file is damaged (" + result + ")";
        }
        {
            SqliteStatement meta =
                db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
            if (!meta.step()) return std::nullopt;
        }
        SqliteStatement version = db.prepare("SELECT value FROM meta WHERE key = ?");
        version.bind(1, std::string_view("schema_version"));
        if (!version.step()) return std::nullopt;
        const std::optional<std::string> text = version.textAt(0);
        const std::optional<int64_t> number = text ? parseInteger(*text) : std::nullopt;
        if (number == kSchemaVersion) return std::nullopt;
        return "it was written by another version of Tovrel (schema " +
               (number ? std::to_string(*number) : std::string("null")) + ", this build reads " +
               std::to_string(kSchemaVersion) + ")";
    } catch (const SqliteError& failure) {
        return "it could not be read (" + std::string(failure.what()) + ")";
    }
}

std::string HistoryStore::setAside(const fs::path& path, const std::string& reason, int64_t nowMs) {
    std::string stamp;
    for (const char c : localIsoSeconds(nowMs)) {
        if (c != ':' && c != '-') stamp += c;
    }
    // rename replaces its target, so a second set-aside within the same second must not take
    // the first one's name: that would delete the history it kept.
    const std::string stamped = path.string() + ".broken-" + stamp;
    std::string base = stamped;
    const auto taken = [](const std::string& candidate) {
        std::error_code error;
        for (const std::string_view suffix : {"", "-wal", "-shm"}) {
            if (fs::exists(fs::symlink_status(candidate + std::string(suffix), error))) {
                return true;
            }
        }
        return false;
    };
    for (int n = 2; taken(base); ++n) {
        if (n > kMaxSetAsideAttempts) {
            throw std::runtime_error("cannot find a free name beside " + stamped);
        }
        base = stamped + "-" + std::to_string(n);
    }
    for (const std::string_view suffix : {"", "-wal", "-shm"}) {
        const fs::path from = plusSuffix(path, suffix);
        std::error_code error;
        if (!fs::exists(fs::symlink_status(from, error))) continue;
        fs::rename(from, base + std::string(suffix), error);
        if (error) {
            throw std::runtime_error("cannot rename " + from.string() + ": " + error.message());
        }
    }
    return "The old history was set aside as " + fs::path(base).filename().string() + " because " +
           reason + ". Recording starts again now.";
}

void HistoryStore::prepare() {
    m_db->execute("PRAGMA journal_mode = WAL");
    m_db->execute("PRAGMA synchronous = NORMAL");
    m_db->execute("PRAGMA secure_delete = ON");
    m_db->execute("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    m_db->execute(
        "CREATE TABLE IF NOT EXISTS apps (id TEXT PRIMARY KEY, name TEXT NOT NULL, "
        "last_event_ms INTEGER NOT NULL DEFAULT 0)");
    for (const std::string table : {kMinuteTable, kHourTable}) {
        m_db->execute("CREATE TABLE IF NOT EXISTS " + table +
                      " (start_ms INTEGER NOT NULL, app_id TEXT NOT NULL, server_cc TEXT NOT NULL, "
                      "operator_cc TEXT, operator_name TEXT NOT NULL, bytes_out INTEGER NOT NULL, "
                      "bytes_in INTEGER NOT NULL)");
        m_db->execute("CREATE INDEX IF NOT EXISTS " + table + "_start ON " + table + " (start_ms)");
    }
    SqliteStatement version =
        m_db->prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
    version.bind(1, std::string_view("schema_version"));
    version.bind(2, std::string_view(std::to_string(kSchemaVersion)));
    version.run();
}

void HistoryStore::readTraffic(const char* table,
                               const std::function<void(std::size_t rows)>& counted,
                               const TrafficRow& row) {
    {
        SqliteStatement count = m_db->prepare(std::string("SELECT count(*) FROM ") + table);
        if (count.step()) counted(static_cast<std::size_t>(std::max<int64_t>(0, count.int64At(0))));
    }
    SqliteStatement select = m_db->prepare(
        std::string("SELECT start_ms, app_id, server_cc, operator_cc, operator_name, bytes_out, "
                    "bytes_in FROM ") +
        table + " ORDER BY start_ms");
    while (select.step()) {
        // The columns are NOT NULL in this schema; a foreign table may not be.
        const DestinationView destination{select.textViewAt(2).value_or(kUnknownCc),
                                          select.textViewAt(3), select.textViewAt(4).value_or("")};
        row(select.int64At(0), select.textViewAt(1).value_or(""), destination,
            ByteCounts{select.int64At(5), select.int64At(6)});
    }
}

void HistoryStore::readApps(const std::function<void(const HistoryApp& app)>& app) {
    SqliteStatement select = m_db->prepare("SELECT id, name, last_event_ms FROM apps");
    while (select.step()) {
        app(HistoryApp{TrafficApp{select.textAt(0).value_or(""), select.textAt(1).value_or(""), {}},
                       select.int64At(2)});
    }
}

HistorySnapshot HistoryStore::load() {
    try {
        HistorySnapshot snapshot;
        for (auto* records : {&snapshot.minuteRecords, &snapshot.hourRecords}) {
            // A month holds hundreds of thousands of rows: growing the list as they come
            // would copy it over and over.
            readTraffic(
                records == &snapshot.minuteRecords ? kMinuteTable : kHourTable,
                [&](std::size_t rows) { records->reserve(rows); },
                [&](int64_t start, std::string_view appId, const DestinationView& destination,
                    const ByteCounts& bytes) {
                    records->push_back(HistoryRecord{start, std::string(appId),
                                                     destination.materialised(), bytes.sent,
                                                     bytes.received});
                });
        }
        readApps([&](const HistoryApp& app) { snapshot.apps.push_back(app); });
        return snapshot;
    } catch (const std::exception& error) {
        m_message = "The saved history could not be read (" + std::string(error.what()) + ").";
        return {};
    }
}

void HistoryStore::loadInto(TrafficHistory& history, int64_t nowMs) {
    try {
        TrafficHistory loaded;
        auto ignoreCount = [](std::size_t) {};
        const std::pair<const char*, TrafficHistory::Slot> tables[] = {
            {kMinuteTable, TrafficHistory::Slot::minute}, {kHourTable, TrafficHistory::Slot::hour}};
        for (const auto& [table, slot] : tables) {
            readTraffic(table, ignoreCount,
                        [&](int64_t start, std::string_view appId,
                            const DestinationView& destination, const ByteCounts& bytes) {
                            loaded.addStored(slot, start, appId, destination, bytes);
                        });
        }
        readApps([&](const HistoryApp& app) { loaded.addStoredApp(app); });
        history.restore(std::move(loaded), nowMs);
    } catch (const std::exception& error) {
        m_message = "The saved history could not be read (" + std::string(error.what()) + ").";
        history.restore(HistorySnapshot{}, nowMs);
    }
}

bool HistoryStore::apply(const HistoryChanges& changes) {
    if (changes.isEmpty()) return true;
    try {
        m_db->execute("BEGIN");
    } catch (const std::exception& error) {
        m_message = "History could not be saved (" + std::string(error.what()) + ").";
        return false;
    }
    try {
        if (changes.cleared) deleteEverything();
        const std::pair<const char*, const std::optional<int64_t>&> cuts[] = {
            {kMinuteTable, changes.minuteCut}, {kHourTable, changes.hourCut}};
        for (const auto& [table, cut] : cuts) {
            if (!cut) continue;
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
        m_message.reset();
        return true;
    } catch (const std::exception& error) {
        try {
            m_db->execute("ROLLBACK");
        } catch (const std::exception&) {
            // SQLite may already have rolled back on its own; either way nothing was written.
        }
        m_message = "History could not be saved (" + std::string(error.what()) + ").";
        return false;
    }
}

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

void HistoryStore::deleteEverything() {
    m_db->execute("DELETE FROM minute_traffic");
    m_db->execute("DELETE FROM hour_traffic");
    m_db->execute("DELETE FROM apps");
}

void HistoryStore::reset() {
    try {
        deleteEverything();
        m_db->execute("VACUUM");
        m_db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
        m_message.reset();
    } catch (const std::exception& error) {
        m_message = "The saved history could not be deleted (" + std::string(error.what()) + ").";
    }
}

void HistoryStore::close() {
    try {
        m_db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const std::exception&) {
        // Also fails once closed. A log left behind is replayed at the next opening.
    }
    // Later calls fail with "the database is closed" and report it in the message.
    m_db->close();
}

}  // namespace tovrel
