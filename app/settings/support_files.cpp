/*
 * Builds file paths inside the support folder and picks the first database candidate that is
 * present, in the order the platform lists them.
 */
#include "app/settings/support_files.h"

#include <system_error>

namespace tovrel {

std::filesystem::path SupportFiles::settingsFile() const {
    std::filesystem::path file = supportDir();
    // Appending with += adds no separator, so the text carries its own slash.
    file += "/settings.json";
    return file;
}

std::filesystem::path SupportFiles::historyFile() const {
    std::filesystem::path file = supportDir();
    file += "/history.sqlite";
    return file;
}

std::optional<std::filesystem::path> SupportFiles::existingMmdb() const {
    for (const auto& candidate : mmdbCandidates()) {
        std::error_code ec;
        // With an error code, a candidate that cannot be examined is passed over instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace tovrel
