/*
 * Finds the cgroup v2 mount in mountinfo text and turns it into the path that nftables uses for a
 * group. Lines and fields are views into the caller's text; only the mount point that is returned
 * gets copied and unescaped. That result serves as the `mount` of nftCgroupPath().
 */
#include "app/filterd/cgroup_location.h"

#include <vector>

namespace tovrel {
namespace {

// Splits at runs of spaces, so no part is empty. The parts point into the text of `line` and are
// valid only as long as it is.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    while (!line.empty()) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const auto end = line.find(' ');
        parts.push_back(line.substr(0, end));
        if (end == std::string_view::npos) break;
        line.remove_prefix(end);
    }
    return parts;
}

// mountinfo writes space, tab, newline and backslash as octal escapes.
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound leaves room for three digits; a backslash without them is copied as it is.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string_view digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
                out.push_back(static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                                (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

std::optional<std::string> cgroup2Mount(std::string_view mountinfo) {
    while (!mountinfo.empty()) {
        const auto end = mountinfo.find('\n');
        const std::string_view line = mountinfo.substr(0, end);
        mountinfo = end == std::string_view::npos ? std::string_view{} : mountinfo.substr(end + 1);
        const std::vector<std::string_view> parts = fields(line);
        // ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER
        std::size_t dash = 6;
        while (dash < parts.size() && parts[dash] != "-") ++dash;
        // The number of optional fields varies, so the type is found by the "-" before it. A line
        // without one is skipped.
        if (dash + 1 >= parts.size() || parts.size() < 5) continue;
        if (parts[dash + 1] == "cgroup2" && parts[3] == "/") return unescaped(parts[4]);
    }
    return std::nullopt;
}

std::optional<std::string> nftCgroupPath(std::string_view mount, std::string_view name) {
    constexpr std::string_view kBase = "/sys/fs/cgroup";
    if (mount == kBase) return std::string(name);
    // The slash check keeps out "/sys/fs/cgroup2", which only shares the prefix.
    if (!mount.starts_with(kBase) || mount.size() <= kBase.size() || mount[kBase.size()] != '/') {
        return std::nullopt;
    }
    return std::string(mount.substr(kBase.size() + 1)) + "/" + std::string(name);
}

}  // namespace tovrel
