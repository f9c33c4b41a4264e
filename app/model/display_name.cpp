/*
 * Trims the process name, then strips one suffix or maps a daemon to the shared name; a suffix
 * match returns before the daemon list is consulted.
 */
#include "app/model/display_name.h"

#include <algorithm>

#include "app/model/text_case.h"

namespace tovrel {

std::string displayNameFor(std::string_view processName) {
    const std::string_view name = trimmed(processName);
    for (const auto suffix : kProcessSuffixes) {
        if (name.ends_with(suffix)) return std::string(name.substr(0, name.size() - suffix.size()));
    }
    if (std::find(kSystemDaemons.begin(), kSystemDaemons.end(), name) != kSystemDaemons.end()) {
        return std::string(kSystemAppName);
    }
    return std::string(name);
}

}  // namespace tovrel
