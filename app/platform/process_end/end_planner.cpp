/*
 * Turns the pids of an app row into a plan for ending them. Each pid is checked against the row
 * again, since it may have exited or been reused, and a helper is swapped for its app's main
 * process. The targets are then sorted by owner, path and launchd label into direct signals,
 * administrator work and system processes left alone. What is known about processes comes through
 * the table, and the rules supply what counts as the system's.
 */
#include "app/platform/process_end/end_planner.h"

#include <algorithm>
#include <map>
#include <optional>

#include "app/platform/process_end/process_names.h"

namespace tovrel {
namespace {

// The bundle of a path inside an app: everything up to and including ".app".
std::optional<std::string> bundleOf(const std::string& path) {
    constexpr std::string_view kMarker = ".app/";
    const auto at = path.find(kMarker);
    if (at == std::string::npos) return std::nullopt;
    // The 4 keeps ".app" and drops the slash: "/Applications/Foo.app/Contents/MacOS/Foo" matches
    // at 17 and gives 21 characters, "/Applications/Foo.app". The first match wins, so a helper
    // app nested inside yields the outer bundle.
    return path.substr(0, at + 4);
}

// Returns the responsible process only when it belongs to the same row and its bundle contains
// `path`; any doubt, such as an unreadable path, keeps `pid`.
int64_t targetFor(int64_t pid, const std::string& path, const std::string& appName,
                  ProcessTable& table) {
    const int64_t responsible = table.responsibleOf(pid);
    if (responsible <= 1 || responsible == pid) return pid;
    const std::optional<std::string> responsiblePath = table.pathOf(responsible);
    if (!responsiblePath) return pid;
    const std::optional<std::string> bundle = bundleOf(*responsiblePath);
    if (!bundle) return pid;
    // The added "/" stops "Foo.app" from matching "Foo.app2/". A process running the same
    // executable as the responsible one stays its own target.
    if (path.starts_with(*bundle + "/") && path != *responsiblePath &&
        isRow(responsiblePath, appName)) {
        return responsible;
    }
    return pid;
}

bool isSystemProcess(const std::string& path, const std::optional<std::string>& label,
                     const EndRules& rules) {
    // The label is asked first, so a system job stays protected even under the local folder.
    if (label && rules.systemLabel && rules.systemLabel(*label)) return true;
    // Must precede the folder test: "/usr/local/bin/x" also starts with "/usr/".
    if (path.starts_with(rules.localFolder)) return false;
    return std::any_of(rules.systemFolders.begin(), rules.systemFolders.end(),
                       [&](const std::string& folder) { return path.starts_with(folder); });
}

}  // namespace

std::vector<int64_t> endTargets(const std::vector<int64_t>& pids, const std::string& appName,
                                ProcessTable& table, int64_t ownPid) {
    std::vector<int64_t> targets;
    for (const int64_t pid : pids) {
        if (pid <= 1 || pid == ownPid) continue;
        const std::optional<std::string> path = table.pathOf(pid);
        if (!isRow(path, appName)) continue;
        const int64_t target = targetFor(pid, *path, appName, table);
        // Checked again because the responsible process can be the application itself although
        // `pid` was not.
        if (target <= 1 || target == ownPid) continue;
        // Several helpers often lead to one main process, which must be signalled once.
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
            targets.push_back(target);
        }
    }
    return targets;
}

EndPlan planEnd(const std::vector<int64_t>& pids, const std::string& appName, ProcessTable& table,
                const EndRules& rules) {
    EndPlan plan;
    // Filled at the first root process and kept for the rest of the plan, even when empty, so the
    // slow job listing runs at most once.
    std::optional<std::map<int64_t, std::string>> jobs;
    for (const int64_t target : endTargets(pids, appName, table, rules.ownPid)) {
        if (rules.ownUid == 0 || table.uidOf(target) != 0) {
            plan.directPids.insert(target);
            continue;
        }
        const std::optional<std::string> path = table.pathOf(target);
        // The process may have exited since the targets were chosen. Without a path the root
        // script could not check the pid, so it is left to a plain signal.
        if (!path) {
            plan.directPids.insert(target);
            continue;
        }
        if (!jobs) jobs = table.systemJobs();
        std::optional<std::string> label;
        if (const auto job = jobs->find(target); job != jobs->end()) label = job->second;
        if (isSystemProcess(*path, label, rules)) {
            plan.systemPids.insert(target);
        } else {
            plan.adminEnds.push_back(AdminEnd{target, *path, label});
        }
    }
    return plan;
}

}  // namespace tovrel
