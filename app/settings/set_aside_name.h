#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace tovrel {

// The name under which a damaged or foreign file at `path` is kept: `path` + ".broken-" + the
// local time of `nowMs` as 20250314T092653, with "-2", "-3", ... appended when that name, or
// that name with any of `companions` appended (a database's "-wal" and "-shm"), is taken.
// Renaming replaces its target, so a second file set aside within the same second must not
// take the first one's name. Throws std::runtime_error when no free name is found.
std::filesystem::path setAsideName(const std::filesystem::path& path, int64_t nowMs,
                                   std::span<const std::string_view> companions = {});

}  // namespace tovrel
