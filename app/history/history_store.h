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

// The traffic history on disk: one SQLite file in WAL mode with its "-wal" and "-shm" files.
// A damaged or foreign file is set aside under a new name at opening; every other failure
// becomes one sentence, `message`, and never an exception. One connection, used from the UI
// thread.
class HistoryStore {
  public:
    // Opens or creates the database at `path`, creating its folder. `nowMs` stamps the name
    // of a file set aside. None when the database cannot be used at all; the reason is then
    // written to standard error.
    static std::unique_ptr<HistoryStore> open(const std::filesystem::path& path, int64_t nowMs);

    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Everything stored; an empty snapshot (and a message) when reading fails.
    HistorySnapshot load();
    // The same as history.restore(load(), nowMs), without copying every row into a record
    // on the way: the start-up path for a big file.
    void loadInto(TrafficHistory& history, int64_t nowMs);
    // Writes one change set in one transaction; on failure nothing of it is written, the
    // message says why and the result is false.
    bool apply(const HistoryChanges& changes);
    // Deletes all history and shrinks the file.
    void reset();
    // Checkpoints the log into the database and closes the connection. Idempotent; the
    // destructor does it too.
    void close();

    // The sentence for the settings panel about the last failure or the file set aside.
    const std::optional<std::string>& message() const { return m_message; }

  private:
    HistoryStore(std::unique_ptr<SqliteDatabase> db, std::optional<std::string> message);

    static std::optional<std::string> whyUnusable(const std::filesystem::path& path);
    static std::string setAside(const std::filesystem::path& path, const std::string& reason,
                                int64_t nowMs);
    void prepare();
    // Calls `row` for each stored row of `table`, in order of start; the views last for the
    // call. Returns the number of rows the table holds, counted first.
    using TrafficRow =
        std::function<void(int64_t start, std::string_view appId,
                           const DestinationView& destination, const ByteCounts& bytes)>;
    void readTraffic(const char* table, const std::function<void(std::size_t rows)>& counted,
                     const TrafficRow& row);
    void readApps(const std::function<void(const HistoryApp& app)>& app);
    void replace(const char* table, const std::vector<int64_t>& starts,
                 const std::vector<HistoryRecord>& records);
    void deleteEverything();

    std::unique_ptr<SqliteDatabase> m_db;
    std::optional<std::string> m_message;
};

}  // namespace tovrel
