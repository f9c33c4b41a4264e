/*
 * Derives candidate names from an executable's path and compares each, folded by displayNameFor,
 * with an app's name until one matches.
 */
#include "app/platform/process_end/process_names.h"

#include "app/model/display_name.h"

namespace tovrel {
namespace {

constexpr std::size_t kProcessNameLength = 15;

}  // namespace

std::vector<std::string> namesFromPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    if (parts.empty()) return {};
    std::vector<std::string> names{std::string(parts.back())};
    // The outermost bundle wins: /Applications/Foo.app/Contents/Helpers/Bar.app/Contents/MacOS/Bar
    // gives Bar, then Foo, so a helper nested in an app also matches that app.
    for (std::string_view part : parts) {
        if (part.ends_with(".app")) {
            part.remove_suffix(4);
            names.emplace_back(part);
            break;
        }
    }
    return names;
}

bool isRow(const std::optional<std::string>& path, std::string_view appName) {
    if (!path) return false;
    const std::vector<std::string> names = namesFromPath(*path);
    if (names.empty()) return false;
    for (const std::string& name : names) {
        if (displayNameFor(name) == appName) return true;
    }
    // The front name is the file name, and substr leaves one of 15 characters or fewer whole.
    return displayNameFor(std::string_view(names.front()).substr(0, kProcessNameLength)) == appName;
}

}  // namespace tovrel
