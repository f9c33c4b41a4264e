#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tovrel {

// One prepared statement with positional parameters (1-based) and result columns (0-based).
// Finalised when destroyed; the connection must outlive it. Failures throw SqliteError.
class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, int64_t value);
    void bind(int index, std::string_view value);
    void bind(int index, const std::optional<std::string>& value);  // none binds NULL

    // Advances to the next row: true when there is one, false when the statement is done.
    bool step();
    // Runs a statement that returns no rows, then rewinds it and clears its parameters so
    // that it can be run again with new ones.
    void run();
    void reset();

    int columnCount() const;
    int64_t int64At(int column) const;
    // The column as text; none for NULL.
    std::optional<std::string> textAt(int column) const;
    // The same without a copy; valid until the next step or reset.
    std::optional<std::string_view> textViewAt(int column) const;

  private:
    [[noreturn]] void fail() const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

}  // namespace tovrel
