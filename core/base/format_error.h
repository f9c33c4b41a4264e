#pragma once

#include <stdexcept>
#include <string>

namespace tovrel {

// A file or input that does not follow its format. The message is the user-facing text, verbatim.
class FormatError : public std::runtime_error {
  public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tovrel
