#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

class FileSaver;

// The name offered in the save panel: prefix, "-", the local date and time of `nowMs` with
// hyphens for colons, ".csv" ("tovrel-2025-03-14T09-26-53.csv").
std::string suggestedCsvName(std::string_view prefix, int64_t nowMs);

// Asks `saver` where to put `text` under the suggested name and writes it there, replacing any
// file. Returns the path written, or none when the user cancelled (nothing is written then).
// Throws std::runtime_error when the panel fails or the file cannot be written.
std::optional<std::string> saveCsv(const std::string& text, std::string_view prefix,
                                   FileSaver& saver, int64_t nowMs);

}  // namespace tovrel
