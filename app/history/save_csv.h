#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrel {

// The name offered in the save panel: prefix, "-", the local date and time of `nowMs` with
// hyphens for colons, ".csv" ("tovrel-2025-03-14T09-26-53.csv").
std::string suggestedCsvName(std::string_view prefix, int64_t nowMs);

// Writes `text` to `path`, replacing any file there. Throws std::runtime_error, naming the path
// and the reason, when the file cannot be written.
void writeCsvFile(const std::string& path, const std::string& text);

}  // namespace tovrel
