#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace tovrel {

// The first of the database candidates (Paths::mmdbCandidates), in their order, that exists
// as a regular file; none when no candidate does. A path that cannot be tested (a permission
// error on its folder) throws std::filesystem::filesystem_error.
std::optional<std::filesystem::path> findMmdb(const std::vector<std::filesystem::path>& candidates);

}  // namespace tovrel
