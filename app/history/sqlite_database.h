#pragma once

#include <string>
#include <string_view>

#include "app/history/sqlite_statement.h"

struct sqlite3;

namespace tovrel {

// One SQLite connection, closed when destroyed. Statements prepared on it must be destroyed
// first. Failures throw SqliteError with SQLite's text.
class SqliteDatabase {
  public:
    enum class Mode { readOnly, openExisting, openOrCreate };

    SqliteDatabase(const std::string& path, Mode mode);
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
