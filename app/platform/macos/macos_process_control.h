#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "app/platform/process_control.h"

namespace tovrel {

// The tools ending and revealing run; tests pass stand-ins.
struct MacosProcessTools {
    QString ps = QStringLiteral("/bin/ps");
    QString launchctl = QStringLiteral("/bin/launchctl");
    QString osascript = QStringLiteral("/usr/bin/osascript");
    QString open = QStringLiteral("/usr/bin/open");
    std::optional<int64_t> ownUid;  // none: the application's own, looked up at run time
};

// Ends processes with signals and, for root processes, with one administrator script run
// through osascript (macOS asks for the password); reveals executables with `open -R`.
// `ps` and `launchctl` are waited for synchronously.
class MacosProcessControl : public ProcessControl {
  public:
    explicit MacosProcessControl(MacosProcessTools tools = {});

    EndPlan planEnd(const std::vector<int64_t>& pids, const std::string& appName) override;
    void end(const EndPlan& plan, const std::string& appName, bool kill,
             std::function<void(EndResult)> done) override;
    std::optional<std::string> processPathOf(int64_t pid) override;
    void reveal(const std::string& path,
                std::function<void(std::optional<std::string> failure)> done) override;
    SystemWords words() const override { return {"macOS", "the Mac"}; }

    int64_t processUidOf(int64_t pid);
    std::map<int64_t, std::string> systemJobs();
    // Runs `script` as root through osascript with `prompt`; the outcome and the error text.
    void runAsAdmin(const std::string& script, const std::string& prompt,
                    std::function<void(AdminOutcome, std::string error)> done);

  private:
    MacosProcessTools m_tools;
};

// The pid macOS holds responsible for `pid`, through the system function looked up by name at
// run time; −1 where it does not exist (every other system) or the call fails.
int64_t responsiblePid(int64_t pid);

// The application's own user id through `getuid` looked up by name, or −1.
int64_t ownUserId();

}  // namespace tovrel
