#pragma once

#include <string>
#include <string_view>

#include "app/history/sqlite_statement.h"

struct sqlite3;

namespace tovrel {

// One SQLite connection, closed when destroyed. Statements prepared on it must be destroyed
// first. Failures throw SqliteError with SQLite's text and code.
class SqliteDatabase {
  public:
    // `readOnlySnapshot` reads the main file alone, taking no locks and making no "-shm": for a
    // file that another process holds locked or whose folder takes no new files. What a log left
    // by a crash holds is not seen.
    enum class Mode { readOnly, readOnlySnapshot, openExisting, openOrCreate };

    // How long a call waits for another connection's lock before it fails with SQLITE_BUSY.
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    SqliteDatabase(const std::string& path, Mode mode, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs SQL that takes no parameters; any rows it returns are discarded.
    void execute(std::string_view sql);
    SqliteStatement prepare(std::string_view sql);

    // Closes the connection now; later calls fail. Idempotent.
    void close();

  private:
    sqlite3* handle();

    sqlite3* m_db = nullptr;
};

}  // namespace tovrel
