/*
 * Fills in the macOS rules; folders end in "/" because the planner compares plain prefixes, and
 * "/usr" would also match "/usrdata".
 */
#include "app/platform/process_end/end_rules.h"

namespace tovrel {

EndRules macosEndRules(int64_t ownUid, int64_t ownPid) {
    EndRules rules;
    rules.ownUid = ownUid;
    rules.ownPid = ownPid;
    rules.systemLabel = [](std::string_view label) { return label.starts_with("com.apple."); };
    rules.systemFolders = {"/System/", "/usr/", "/bin/", "/sbin/", "/Library/Apple/"};
    return rules;
}

}  // namespace tovrel
