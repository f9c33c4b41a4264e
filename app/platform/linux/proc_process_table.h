#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/process_end/end_rules.h"
#include "app/platform/process_end/process_table.h"

namespace tovrel {

// What tells one process from a later one that got the same pid: its executable and the time
// it started, in clock ticks since boot.
struct ProcessIdentity {
    std::string path;
    uint64_t startTicks = 0;

    bool operator==(const ProcessIdentity&) const = default;
};

// The start time (field 22) of a /proc/PID/stat line; the name in parentheses may hold anything.
std::optional<uint64_t> startTicksFromStat(std::string_view stat);
// The real user id from the "Uid:" line of /proc/PID/status.
std::optional<int64_t> realUidFromStatus(std::string_view status);
// The system service a process runs in, from /proc/PID/cgroup: the ".service" unit directly
// under "system.slice"; none for sessions, user services and everything else.
std::optional<std::string> systemUnitFromCgroup(std::string_view cgroup);

// Processes as /proc shows them. Another user's executable is read from its command line when
// the kernel hides it; only an absolute path is taken, and the administrator script checks the
// real one again before it signals.
class ProcProcessTable : public ProcessTable {
  public:
    explicit ProcProcessTable(std::string procRoot = "/proc");

    std::optional<std::string> pathOf(int64_t pid) override;
    int64_t uidOf(int64_t pid) override;
    int64_t responsibleOf(int64_t) override { return -1; }
    std::map<int64_t, std::string> systemJobs() override;

    std::optional<ProcessIdentity> identityOf(int64_t pid);

  private:
    std::string pidDir(int64_t pid) const;

    std::string m_procRoot;
};

// Root processes that belong to the system: executables under the system's folders (not
// "/usr/local/"), and services whose unit file a package installed in `vendorUnitDirs`.
EndRules linuxEndRules(int64_t ownUid, int64_t ownPid,
                       std::vector<std::string> vendorUnitDirs = {"/lib/systemd/system",
                                                                  "/usr/lib/systemd/system"});

}  // namespace tovrel
