#pragma once

#include <string>
#include <string_view>

namespace tovrel {

// A CSV value for a quoted column. A value that a spreadsheet would run as a formula (one that
// begins with "=", "+", "-", "@", a tab or a carriage return) gets a leading apostrophe: app
// names come from any program's executable and operator names from a downloaded database. The
// result is wrapped in double quotes, with inner quotes doubled, when it holds a double quote,
// a comma, a line feed or a carriage return; otherwise it is written as it is.
std::string csvField(std::string_view value);

}  // namespace tovrel
