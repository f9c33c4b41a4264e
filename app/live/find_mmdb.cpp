#include "app/live/find_mmdb.h"

#include <filesystem>

namespace tovrel {

std::optional<std::string> findMmdb(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        // The throwing overload: only "does not exist" counts as absence.
        if (std::filesystem::is_regular_file(std::filesystem::path(candidate))) return candidate;
    }
    return std::nullopt;
}

}  // namespace tovrel
