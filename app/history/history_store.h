#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/history/history_changes.h"
#include "app/history/history_record.h"
#include "app/history/history_snapshot.h"

namespace tovrel {

class SqliteDatabase;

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
    // Writes one change set in one transaction; on failure nothing of it is written.
    void apply(const HistoryChanges& changes);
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
    std::vector<HistoryRecord> readTraffic(const char* table);
    void replace(const char* table, const std::vector<int64_t>& starts,
                 const std::vector<HistoryRecord>& records);
    void deleteEverything();

    std::unique_ptr<SqliteDatabase> m_db;
    std::optional<std::string> m_message;
};

}  // namespace tovrel
