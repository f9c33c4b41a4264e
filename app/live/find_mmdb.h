#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// The first of the database candidates, in their order, that exists as a regular file; none
// when no candidate does. A path that cannot be tested (a permission error on its folder)
// throws std::filesystem::filesystem_error.
std::optional<std::string> findMmdb(const std::vector<std::string>& candidates);

}  // namespace tovrel
