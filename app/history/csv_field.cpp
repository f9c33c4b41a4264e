/*
 * Turns a text into one CSV value: the formula guard is chosen first, then the text is either
 * copied as it is or quoted.
 */
#include "app/history/csv_field.h"

namespace tovrel {

namespace {

bool startsFormula(std::string_view value) {
    return !value.empty() &&
           std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos;
}

}  // namespace

std::string csvField(std::string_view value) {
    const std::string_view guard = startsFormula(value) ? "'" : "";
    if (value.find_first_of("\",\n\r") == std::string_view::npos) {
        return std::string(guard) + std::string(value);
    }
    std::string quoted;
    // Room for both outer quotes and the guard; doubled inner quotes may still make it grow.
    quoted.reserve(value.size() + 3);
    quoted += '"';
    quoted += guard;
    for (const char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace tovrel
