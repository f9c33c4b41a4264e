#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// The names an executable may be shown under: its file name, then the name of the first
// ".app" bundle on its path (without ".app"), when there is one. None for a path of slashes.
std::vector<std::string> namesFromPath(std::string_view path);

// Whether the executable at `path` belongs to the row of app `appName`: one of its names folds
// to the app's name, or its file name does once cut to the 15 characters the system keeps of a
// process name.
bool isRow(const std::optional<std::string>& path, std::string_view appName);

}  // namespace tovrel
