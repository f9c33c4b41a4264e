#include "app/history/csv_field.h"

namespace tovrel {

std::string csvField(std::string_view value) {
    if (value.find_first_of("\",\n\r") == std::string_view::npos) return std::string(value);
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    for (const char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace tovrel
