#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tovrel {

// One root process that only an administrator may end.
struct AdminEnd {
    int64_t pid = 0;
    std::string path;                  // its executable as the system reports it
    std::optional<std::string> label;  // its service job (launchd label, systemd unit), if any

    bool operator==(const AdminEnd&) const = default;
};

// What ending an app's processes will do, made before anything is signalled.
struct EndPlan {
    std::vector<AdminEnd> adminEnds;
    std::set<int64_t> systemPids;  // the system's own processes: never signalled
    std::set<int64_t> directPids;  // signalled by the application itself

    bool operator==(const EndPlan&) const = default;
};

enum class AdminOutcome { ended, cancelled, failed };

struct EndResult {
    std::optional<AdminOutcome> admin;  // none when nothing ran as administrator
    int ended = 0;                      // processes the application signalled successfully

    bool operator==(const EndResult&) const = default;
};

}  // namespace tovrel
