#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/history/destination_view.h"
#include "app/history/history_changes.h"
#include "app/history/history_record.h"
#include "app/history/history_snapshot.h"
#include "app/model/byte_counts.h"

namespace tovrel {

class SqliteDatabase;
class TrafficHistory;

// What the history store needs from outside. An empty clock is the system's wall clock; an empty
// log writes each line to standard error as "tovrel.history: " + line, the form of the window's
// log.
struct HistoryStoreOptions {
    std::function<int64_t()> nowMs;
    std::function<void(const std::string& line)> log;
    // How long a call waits for another connection's lock before it counts as a failure.
    int busyTimeoutMs = 5000;
};

// The traffic history on disk: one SQLite file in WAL mode with its "-wal" and "-shm" files.
// A file is set aside under a new name only on evidence that it is damaged or not the history
// of this version; a file that merely cannot be used now (a lock held too long, a full disk, an
// I/O error) is kept as it is: it is read without writing where it can be, nothing is saved,
// and every save tries to open it again. Every failure becomes one sentence, `message`, written
// once to the log when it is new, and never an exception. One connection, used from the UI
// thread.
class HistoryStore {
  public:
    // Checks, sets aside where needed, opens or creates the database at `path`, creating its
    // folder. `nowMs` stamps the name of a file set aside now; later ones take the options'
    // clock. Never null: a store that could not open its file says so in its message.
    static std::unique_ptr<HistoryStore> open(const std::filesystem::path& path, int64_t nowMs,
                                              HistoryStoreOptions options = {});

    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Everything stored; an empty snapshot (and a message) when reading fails. Read without
    // writing when the file is not open for saving.
    HistorySnapshot load();
    // The same as history.restore(load(), nowMs), without copying every row into a record
    // on the way: the start-up path for a big file.
    void loadInto(TrafficHistory& history, int64_t nowMs);
    // Writes one change set in one transaction, opening the file first when it is not open;
    // on failure nothing of it is written, the message says why and the result is false.
    bool apply(const HistoryChanges& changes);
    // Deletes all history and shrinks the file.
    void reset();
    // Checkpoints the log into the database and closes the connection. Idempotent; the
    // destructor does it too. Later calls fail.
    void close();

    // Whether the file is open for saving.
    bool isSaving() const { return m_db != nullptr; }
    // The sentence for the settings panel about the last failure or the file set aside.
    const std::optional<std::string>& message() const { return m_message; }

  private:
    HistoryStore(std::filesystem::path path, HistoryStoreOptions options);

    // Checks the file, sets it aside when it is damaged or foreign, opens and prepares it.
    // Returns the sentence about a file set aside, if any; throws when the file cannot be
    // used now, leaving it as it was.
    std::optional<std::string> connect(int64_t nowMs);
    std::string setAside(const std::string& reason, int64_t nowMs);
    void prepare();
    // Opens the file when it is not open; false (and the message) when that fails.
    bool ensureConnected(std::optional<std::string>& notice);
    // Calls `read` with the connection to read from: the open one, or a read-only one made for
    // the read. Not at all when the store is not open and there is no file.
    template <typename Read>
    void withReader(const Read& read);
    // Calls `row` for each stored row of `table`, in order of start; the views last for the
    // call. `counted` hears first how many rows the table holds. A row with a negative or absurd
    // time or count is not handed over but counted in `skipped`.
    using TrafficRow =
        std::function<void(int64_t start, std::string_view appId,
                           const DestinationView& destination, const ByteCounts& bytes)>;
    static void readTraffic(SqliteDatabase& db, const char* table,
                            const std::function<void(std::size_t rows)>& counted,
                            const TrafficRow& row, std::size_t& skipped);
    // An app whose last event time is negative or absurd keeps its name but not the time, and
    // counts in `skipped`.
    static void readApps(SqliteDatabase& db, const std::function<void(const HistoryApp& app)>& app,
                         std::size_t& skipped);
    // Adds the sentence about rows left out to the message, when there were any.
    void reportSkipped(std::size_t rows);
    void replace(const char* table, const std::vector<int64_t>& starts,
                 const std::vector<HistoryRecord>& records);
    void deleteEverything();
    // Sets the message and writes it to the log when it is new.
    void setMessage(std::optional<std::string> message);
    int64_t now() const;

    std::filesystem::path m_path;
    HistoryStoreOptions m_options;
    std::unique_ptr<SqliteDatabase> m_db;
    std::optional<std::string> m_message;
    std::optional<std::string> m_logged;
    bool m_closed = false;
};

}  // namespace tovrel
