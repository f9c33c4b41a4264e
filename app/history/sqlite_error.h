#pragma once

#include <stdexcept>
#include <string>

namespace tovrel {

// A failed SQLite call; the message is SQLite's own text for the failure.
class SqliteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tovrel
