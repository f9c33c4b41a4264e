/*
 * Plans and carries out the ending of macOS processes, and reveals executables in the Finder.
 * Planning wraps the control in a process table whose lookups block on `ps` and `launchctl`, and
 * lets the shared planner sort the pids. The resulting plan is what `end` expects: it signals the
 * direct pids at once, then runs a single root script for the rest and reports both through one
 * result. The methods share nothing but the tool settings given at construction.
 */
#include "app/platform/macos/macos_process_control.h"

#include <QDebug>

#include <dlfcn.h>
#include <unistd.h>
#include <csignal>
#include <limits>
#include <utility>

#include "app/platform/process_end/admin_outcome.h"
#include "app/platform/process_end/admin_script.h"
#include "app/platform/process_end/end_planner.h"
#include "app/platform/process_end/launchd_jobs.h"
#include "app/platform/system_tools/tool_run.h"

namespace tovrel {
namespace {

// Guards the narrowing to `pid_t` and keeps out 0 and negative values, which `kill()` reads as
// process groups or, for −1, as everything the caller may signal.
bool fitsPid(int64_t pid) { return pid > 0 && pid <= std::numeric_limits<pid_t>::max(); }

// Lets the planner ask its questions through the control's own lookups. It keeps a reference, so
// it must not outlive the control; `planEnd` makes one on the stack for each call.
class MacosProcessTable : public ProcessTable {
  public:
    explicit MacosProcessTable(MacosProcessControl& control) : m_control(control) {}

    std::optional<std::string> pathOf(int64_t pid) override { return m_control.processPathOf(pid); }
    int64_t uidOf(int64_t pid) override { return m_control.processUidOf(pid); }
    int64_t responsibleOf(int64_t pid) override { return responsiblePid(pid); }
    std::map<int64_t, std::string> systemJobs() override { return m_control.systemJobs(); }

  private:
    MacosProcessControl& m_control;
};

}  // namespace

int64_t responsiblePid(int64_t pid) {
    using Function = int (*)(int);
    // Looked up once, on the first call; a null result is kept as well.
    static const auto function = reinterpret_cast<Function>(
        dlsym(RTLD_DEFAULT, "responsibility_get_pid_responsible_for_pid"));
    if (function == nullptr || !fitsPid(pid)) return -1;
    const int responsible = function(static_cast<int>(pid));
    // Zero and negative answers become −1, which the planner takes as "no responsible process" and
    // so keeps the original pid.
    return responsible > 0 ? responsible : -1;
}

int64_t ownUserId() {
    using Function = uid_t (*)();
    // When the lookup fails, −1 cannot be mistaken for root (0), so planning still sends root
    // processes to the administrator path.
    static const auto function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, "getuid"));
    return function == nullptr ? -1 : static_cast<int64_t>(function());
}

MacosProcessControl::MacosProcessControl(MacosProcessTools tools) : m_tools(std::move(tools)) {}

std::optional<std::string> MacosProcessControl::processPathOf(int64_t pid) {
    // The "=" after `comm` gives the column an empty heading, so the output is the executable's
    // path alone.
    const ToolRun run = runToolAndWait(m_tools.ps, {QStringLiteral("-o"), QStringLiteral("comm="),
                                                    QStringLiteral("-p"), QString::number(pid)});
    if (!run.started || run.exitCode != 0) return std::nullopt;
    const QByteArray path = run.output.trimmed();
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

// −1 stands for an unknown owner: `ps` did not start, exited with an error or printed no number.
// The planner compares with 0, so such a process is not taken for root.
int64_t MacosProcessControl::processUidOf(int64_t pid) {
    const ToolRun run = runToolAndWait(m_tools.ps, {QStringLiteral("-o"), QStringLiteral("uid="),
                                                    QStringLiteral("-p"), QString::number(pid)});
    if (!run.started || run.exitCode != 0) return -1;
    bool ok = false;
    const qlonglong uid = run.output.trimmed().toLongLong(&ok);
    return ok ? uid : -1;
}

std::map<int64_t, std::string> MacosProcessControl::systemJobs() {
    const ToolRun run =
        runToolAndWait(m_tools.launchctl, {QStringLiteral("print"), QStringLiteral("system")});
    // Without a job list the planner finds no labels, so root processes are judged by their path
    // and ended by pid.
    if (!run.started || run.exitCode != 0) return {};
    return launchdJobs(run.output.toStdString());
}

EndPlan MacosProcessControl::planEnd(const std::vector<int64_t>& pids, const std::string& appName) {
    MacosProcessTable table(*this);
    // The qualification is needed: a plain `planEnd` would find this member, which hides the free
    // function.
    return tovrel::planEnd(pids, appName, table,
                           macosEndRules(m_tools.ownUid.value_or(ownUserId()), getpid()));
}

void MacosProcessControl::runAsAdmin(const std::string& script, const std::string& prompt,
                                     std::function<void(AdminOutcome, std::string)> done) {
    // Two layers of quoting: paths inside `script` are already quoted for the shell, and the
    // AppleScript literal around it makes the shell receive that text unchanged.
    const std::string text = "do shell script " + appleScriptString(script) + " with prompt " +
                             appleScriptString(prompt) + " with administrator privileges";
    runTool(m_tools.osascript, {QStringLiteral("-e"), QString::fromStdString(text)},
            [done = std::move(done)](const ToolRun& run) {
                // A tool that never started has no meaningful exit code, so this is decided before
                // `adminOutcome` looks at one.
                if (!run.started) {
                    done(AdminOutcome::failed, run.failure.toStdString());
                    return;
                }
                const std::string error = run.error.trimmed().toStdString();
                done(adminOutcome(run.exitCode, error), error);
            });
}

void MacosProcessControl::end(const EndPlan& plan, const std::string& appName, bool kill,
                              std::function<void(EndResult)> done) {
    EndResult result;
    for (const int64_t pid : plan.directPids) {
        // `::kill` names the system call, since the parameter `kill` hides it here. A process that
        // is already gone or may not be signalled is just not counted.
        if (fitsPid(pid) && ::kill(static_cast<pid_t>(pid), kill ? SIGKILL : SIGTERM) == 0) {
            ++result.ended;
        }
    }
    // No script means there is nothing for root to do or `adminEndScript` refused an entry; `done`
    // then runs before `end` returns, with the direct count alone.
    const std::optional<std::string> script =
        plan.adminEnds.empty() ? std::nullopt : adminEndScript(plan.adminEnds, kill);
    if (!script) {
        done(result);
        return;
    }
    // The lambda owns a copy of `result`, count included, and is mutable so that it can add the
    // administrator's outcome when the script finishes.
    runAsAdmin(*script, "Tovrel needs an administrator to stop " + appName + ".",
               [result, appName, done = std::move(done)](AdminOutcome outcome,
                                                         const std::string& error) mutable {
                   // A cancelled prompt is the user's choice and is not logged.
                   if (outcome == AdminOutcome::failed) {
                       qWarning().noquote() << QString::fromStdString("could not end " + appName +
                                                                      " as root: " + error);
                   }
                   result.admin = outcome;
                   done(result);
               });
}

void MacosProcessControl::reveal(const std::string& path,
                                 std::function<void(std::optional<std::string>)> done) {
    runTool(m_tools.open, {QStringLiteral("-R"), QString::fromStdString(path)},
            [program = m_tools.open, done = std::move(done)](const ToolRun& run) {
                if (!run.started) {
                    done(run.failure.toStdString());
                } else if (run.exitCode != 0) {
                    const QByteArray error = run.error.trimmed();
                    // With no error text the message is built from the exit code, such as
                    // "/usr/bin/open exited with 1".
                    done(error.isEmpty() ? QStringLiteral("%1 exited with %2")
                                               .arg(program)
                                               .arg(run.exitCode)
                                               .toStdString()
                                         : error.toStdString());
                } else {
                    done(std::nullopt);
                }
            });
}

}  // namespace tovrel
