#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// What makes a root process one of the system's own, which is never signalled, and the facts
// about the application itself that planning needs.
struct EndRules {
    int64_t ownUid = -1;  // −1 when it could not be looked up
    int64_t ownPid = 0;
    // A service job of the system itself ("com.apple." labels; units shipped by packages).
    std::function<bool(std::string_view label)> systemLabel;
    // Executables under these folders belong to the system...
    std::vector<std::string> systemFolders;
    // ...unless they are under this one.
    std::string localFolder = "/usr/local/";
};

// macOS: labels starting with "com.apple."; "/System/", "/usr/", "/bin/", "/sbin/",
// "/Library/Apple/".
EndRules macosEndRules(int64_t ownUid, int64_t ownPid);

}  // namespace tovrel
