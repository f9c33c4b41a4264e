#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/end_plan.h"

namespace tovrel {

// How the running system is named in the sentences about ending processes.
struct SystemWords {
    std::string system;   // "macOS": "macOS will ask for an administrator's password"
    std::string machine;  // "the Mac": "it stays off until the Mac restarts"
};

// Ends and reveals the processes of an app row. Planning runs synchronously; ending and
// revealing call back on the UI thread, possibly after the caller has gone (capture a guard).
class ProcessControl {
  public:
    virtual ~ProcessControl() = default;

    virtual EndPlan planEnd(const std::vector<int64_t>& pids, const std::string& appName) = 0;
    // `kill`: SIGKILL, otherwise SIGTERM.
    virtual void end(const EndPlan& plan, const std::string& appName, bool kill,
                     std::function<void(EndResult)> done) = 0;
    // The executable of a running process; none when it is gone or cannot be read.
    virtual std::optional<std::string> processPathOf(int64_t pid) = 0;
    // Shows `path` in the file manager; `done` gets none on success, else the failure's text.
    virtual void reveal(const std::string& path,
                        std::function<void(std::optional<std::string> failure)> done) = 0;
    virtual SystemWords words() const = 0;
};

}  // namespace tovrel
