#include "app/history/sqlite_database.h"

#include <sqlite3.h>

#include "app/history/sqlite_error.h"

namespace tovrel {
namespace {

constexpr int kBusyTimeoutMs = 5000;

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, Mode mode) {
    // One thread per connection: no need for SQLite to lock around every call.
    int flags = SQLITE_OPEN_NOMUTEX;
    flags |= mode == Mode::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (mode == Mode::openOrCreate) flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A second Tovrel may hold a lock for a moment (a checkpoint, a save); waiting for it
    // beats reading a healthy file as unusable and setting it aside.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

SqliteDatabase::~SqliteDatabase() { close(); }

void SqliteDatabase::execute(std::string_view sql) { prepare(sql).run(); }

SqliteStatement SqliteDatabase::prepare(std::string_view sql) {
    return SqliteStatement(handle(), sql);
}

void SqliteDatabase::close() {
    // Every statement is finalised by its owner before the connection goes, so this cannot
    // report SQLITE_BUSY.
    sqlite3_close(m_db);
    m_db = nullptr;
}

sqlite3* SqliteDatabase::handle() {
    if (m_db == nullptr) throw SqliteError("the database is closed");
    return m_db;
}

}  // namespace tovrel
