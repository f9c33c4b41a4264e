#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "app/platform/linux/proc_process_table.h"
#include "app/platform/process_control.h"

namespace tovrel {

class UrlOpener;

// The tools and facts ending and revealing use; tests pass their own.
struct LinuxProcessSetup {
    QString pkexec = QStringLiteral("/usr/bin/pkexec");
    std::string procRoot = "/proc";
    std::optional<int64_t> ownUid;  // none: the application's own
    // Reveals through the desktop's file manager over D-Bus; false when none answered.
    std::function<void(const std::string& path, std::function<void(bool shown)>)> showInFileManager;
    UrlOpener* folderOpener = nullptr;  // the fallback: opens the executable's folder
};

// Ends processes with SIGTERM and SIGKILL, each signalled only while its pid still runs the
// process that was planned (same executable, same start time), through a pidfd so the pid
// cannot be recycled in between. Another user's root processes are ended by one script run
// through pkexec; services of the system's packages are never touched. Reveals executables in
// the file manager, or opens their folder.
class LinuxProcessControl : public ProcessControl {
  public:
    explicit LinuxProcessControl(LinuxProcessSetup setup = {});

    EndPlan planEnd(const std::vector<int64_t>& pids, const std::string& appName) override;
    void end(const EndPlan& plan, const std::string& appName, bool kill,
             std::function<void(EndResult)> done) override;
    std::optional<std::string> processPathOf(int64_t pid) override;
    void reveal(const std::string& path,
                std::function<void(std::optional<std::string> failure)> done) override;
    SystemWords words() const override { return {"Linux", "the computer"}; }

    // Signals `pid` only while it is still the process `identity` describes.
    static bool signalSameProcess(int64_t pid, const ProcessIdentity& identity, int signal,
                                  const std::string& procRoot = "/proc");
    void runAsAdmin(const std::string& script,
                    std::function<void(AdminOutcome, std::string error)> done);

  private:
    LinuxProcessSetup m_setup;
    ProcProcessTable m_table;
    // The identity of every process the last plan signals itself.
    std::map<int64_t, ProcessIdentity> m_planned;
};

// ShowItems of org.freedesktop.FileManager1 on the session bus.
void showInFileManager(const std::string& path, std::function<void(bool shown)> done);

}  // namespace tovrel
