/*
 * Builds a free name beside a file from a local time stamp and, on a collision, a counter. A
 * candidate is taken when it or one of its companion names exists, so a database and its side
 * files can move under one stem. Nothing is created or reserved here, so the caller should rename
 * promptly.
 */
#include "app/settings/set_aside_name.h"

#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tovrel {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxAttempts = 1000;

std::string localStamp(int64_t nowMs) {
    // Floor division, so that a moment before 1970 still names its own second.
    const int64_t seconds = nowMs / 1000 - (nowMs % 1000 < 0 ? 1 : 0);
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32] = {};
    if (localtime_r(&time, &local) == nullptr ||
        std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local) == 0) {
        // Still a usable name part: the counter keeps several "unknown" files apart.
        return "unknown";
    }
    return text;
}

bool exists(const std::string& name) {
    std::error_code error;
    // Links are not followed, so a dangling link also counts as taken.
    return fs::exists(fs::symlink_status(name, error));
}

}  // namespace

fs::path setAsideName(const fs::path& path, int64_t nowMs,
                      std::span<const std::string_view> companions) {
    const std::string stamped = path.string() + ".broken-" + localStamp(nowMs);
    const auto taken = [&](const std::string& candidate) {
        if (exists(candidate)) return true;
        for (const std::string_view suffix : companions) {
            if (exists(candidate + std::string(suffix))) return true;
        }
        return false;
    };
    std::string name = stamped;
    for (int n = 2; taken(name); ++n) {
        // The stamped name and "-2" to "-1000" make 1000 tries; if the last is taken, n is 1001
        // and the search ends.
        if (n > kMaxAttempts) throw std::runtime_error("cannot find a free name beside " + stamped);
        name = stamped + "-" + std::to_string(n);
    }
    return name;
}

}  // namespace tovrel
