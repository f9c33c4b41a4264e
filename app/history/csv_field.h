#pragma once

#include <string>
#include <string_view>

namespace tovrel {

// A CSV value for a quoted column: wrapped in double quotes, with inner quotes doubled, when
// it holds a double quote, a comma, a line feed or a carriage return; otherwise as it is.
std::string csvField(std::string_view value);

}  // namespace tovrel
