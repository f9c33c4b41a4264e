#include "app/live/find_mmdb.h"

namespace tovrel {

std::optional<std::filesystem::path> findMmdb(
    const std::vector<std::filesystem::path>& candidates) {
    for (const auto& candidate : candidates) {
        // The throwing overload: only "does not exist" counts as absence.
        if (std::filesystem::is_regular_file(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace tovrel
