#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tovrel {

// The facts about running processes that planning an end needs, looked up from the system at
// the moment they are asked for. Implementations answer "unknown" rather than fail.
class ProcessTable {
  public:
    virtual ~ProcessTable() = default;

    // The executable; none when the process is gone or cannot be read.
    virtual std::optional<std::string> pathOf(int64_t pid) = 0;
    // The owning user id; −1 when unknown.
    virtual int64_t uidOf(int64_t pid) = 0;
    // The process the system holds responsible for `pid`; −1 when the system has no such notion.
    virtual int64_t responsibleOf(int64_t pid) = 0;
    // The system's service jobs by pid (launchd labels, systemd units); read at most once per plan.
    virtual std::map<int64_t, std::string> systemJobs() = 0;
};

}  // namespace tovrel
