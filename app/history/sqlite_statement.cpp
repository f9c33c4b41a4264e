/*
 * Runs one prepared statement: parameters are bound, step walks the rows, columns are read from
 * the current row, and reset makes the statement ready for new values. A prepare, bind or step
 * that fails ends in fail, which throws SqliteError. The column readers make no error check of
 * their own.
 */
#include "app/history/sqlite_statement.h"

#include <sqlite3.h>

#include "app/history/sqlite_error.h"

namespace tovrel {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : m_db(db) {
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        // The destructor does not run after a throwing constructor. SQLite leaves m_statement null
        // when a prepare fails, so there is nothing to finalise and the reset in fail does
        // nothing.
        fail();
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

void SqliteStatement::bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK) fail();
}

void SqliteStatement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT: SQLite copies the text, so the caller's buffer may go away.
    if (sqlite3_bind_text64(m_statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        fail();
    }
}

void SqliteStatement::bind(int index, const std::optional<std::string>& value) {
    if (!value) {
        if (sqlite3_bind_null(m_statement, index) != SQLITE_OK) fail();
        return;
    }
    bind(index, std::string_view(*value));
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail();
}

void SqliteStatement::run() {
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset() {
    sqlite3_reset(m_statement);
    // sqlite3_reset alone keeps the bound values; once cleared, a parameter that is not bound
    // again reads as NULL.
    sqlite3_clear_bindings(m_statement);
}

int64_t SqliteStatement::int64At(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_statement); }

std::optional<std::string> SqliteStatement::textAt(int column) const {
    const std::optional<std::string_view> text = textViewAt(column);
    if (!text) return std::nullopt;
    return std::string(*text);
}

std::optional<std::string_view> SqliteStatement::textViewAt(int column) const {
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (text == nullptr) return std::nullopt;
    // The length is asked for after the text, so that it counts the bytes of the UTF-8 form just
    // returned.
    const int length = sqlite3_column_bytes(m_statement, column);
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

void SqliteStatement::fail() const {
    // Text and code are taken first, since a later call on the connection may replace them.
    const std::string message = sqlite3_errmsg(m_db);
    const int code = sqlite3_extended_errcode(m_db);
    // A failed step leaves the statement needing a reset before it can be reused.
    sqlite3_reset(m_statement);
    throw SqliteError(message, code);
}

}  // namespace tovrel
