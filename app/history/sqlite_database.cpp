#include "app/history/sqlite_database.h"

#include <sqlite3.h>

#include "app/history/sqlite_error.h"

namespace tovrel {
namespace {

// A file: URI for the path, with the characters that URIs give a meaning escaped.
std::string fileUri(const std::string& path, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // An empty authority first, so that a path starting with "//" is not read as a host.
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#' || static_cast<unsigned char>(c) < 0x20) {
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        } else {
            uri += c;
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, Mode mode, int busyTimeoutMs) {
    // One thread per connection: no need for SQLite to lock around every call.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    switch (mode) {
        case Mode::readOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::readOnlySnapshot:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = fileUri(path, "immutable=1");
            break;
        case Mode::openExisting:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Mode::openOrCreate:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(message, code);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A second Tovrel may hold a lock for a moment (a checkpoint, a save): wait for it rather
    // than fail at once.
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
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
