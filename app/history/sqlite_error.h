#pragma once

#include <stdexcept>
#include <string>

namespace tovrel {

// A failed SQLite call; the message is SQLite's own text for the failure, the code its
// (extended) result code, 0 where the failure did not come from SQLite.
class SqliteError : public std::runtime_error {
  public:
    explicit SqliteError(const std::string& message, int code = 0)
        : std::runtime_error(message), m_code(code) {}

    int code() const { return m_code; }
    // Whether SQLite found the file itself damaged or not a database at all, as opposed to a
    // passing failure (a lock, a full disk, an I/O error) that says nothing about its contents.
    bool showsDamage() const;

  private:
    int m_code;
};

}  // namespace tovrel
