/*
 * Drives the filter helper with requests over its socket and turns its answers into filter
 * reports. state, enable and disable ask at once and answer before they return, while install
 * starts pkexec and its outcome arrives later through report. m_last remembers the latest status,
 * so that report passes on changes only. While m_installing is set, neither state nor the poll
 * asks the helper.
 */
#include "app/platform/linux/filter/linux_filter_backend.h"

#include <unistd.h>

#include <QPointer>

#include <filesystem>
#include <utility>
#include <variant>

#include "app/filterd/filter_client.h"
#include "app/filterd/filter_wire.h"
#include "app/platform/system_tools/tool_run.h"

namespace tovrel {
namespace {

// Maps a helper's answer to a report; a missing field falls back to a default. For example, {"ok":
// true, "value": {"state": "filtering"}} becomes {"filtering", "", true}, and a reply with "ok"
// but no "value" yields null, which is not an object and so becomes an error.
FilterReport reportFrom(const HelperAnswer& answer) {
    if (std::holds_alternative<NoHelper>(answer)) return {"notInstalled", "", true};
    const nlohmann::json& reply = std::get<nlohmann::json>(answer);
    if (!reply.value("ok", false)) {
        return {"error", reply.value("error", std::string("the filter refused")), true};
    }
    const nlohmann::json value = reply.value("value", nlohmann::json());
    if (!value.is_object()) return {"error", "the filter answered something else", true};
    return {value.value("state", std::string("error")), value.value("detail", std::string()), true};
}

}  // namespace

LinuxFilterBackend::LinuxFilterBackend(LinuxFilterSetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)) {
    if (m_setup.socketPath.empty()) m_setup.socketPath = kFilterSocket;
    m_poll.setInterval(m_setup.pollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (!m_installing) report(ask("state"));
    });
}

std::optional<std::string> LinuxFilterBackend::findHelper(const std::string& executableDir) {
    const std::filesystem::path dir(executableDir);
    // The order matters, as the first hit wins: beside the executable, then the build tree, then
    // the installed places. From /b/app the second candidate is /b/tools/filterd/tovrel-filterd.
    for (const std::filesystem::path& candidate :
         {dir / "tovrel-filterd", dir / ".." / "tools" / "filterd" / "tovrel-filterd",
          std::filesystem::path("/usr/local/libexec/tovrel/tovrel-filterd"),
          std::filesystem::path("/usr/libexec/tovrel/tovrel-filterd")}) {
        std::error_code error;
        // canonical fails for a path that does not exist and resolves links and "..", so the
        // result is an absolute path that can be handed to pkexec.
        const auto found = std::filesystem::canonical(candidate, error);
        if (!error && ::access(found.c_str(), X_OK) == 0) return found.string();
    }
    return std::nullopt;
}

FilterReport LinuxFilterBackend::ask(const std::string& method) {
    return reportFrom(askHelper(m_setup.socketPath, method));
}

void LinuxFilterBackend::report(const FilterReport& report) {
    if (m_last == report) return;
    m_last = report;
    if (m_changed) m_changed(report);
}

void LinuxFilterBackend::state(Answer done) {
    FilterReport now = m_installing ? FilterReport{"awaitingApproval", "", true} : ask("state");
    // Recorded here so that the next poll does not announce a status the caller has just been
    // given.
    m_last = now;
    done(now);
}

void LinuxFilterBackend::install(Answer done) {
    if (m_installing) {
        done({"awaitingApproval", "", true});
        return;
    }
    const FilterReport now = ask("state");
    // Any other state, an error included, means that a helper answered, so its status is returned
    // and nothing is installed.
    if (now.state != "notInstalled") {
        m_last = now;
        done(now);
        return;
    }
    if (!m_setup.helperProgram) {
        done({"error",
              "tovrel-filterd, the helper that blocks apps, is not beside this copy of "
              "Tovrel",
              true});
        return;
    }
    // Set before done runs, so that a callback which calls install again gets the waiting state
    // and not a second password prompt.
    m_installing = true;
    m_last = FilterReport{"awaitingApproval", "", true};
    // done is used up here; how the installation ended reaches the listener through report. As
    // m_last now holds the waiting state, even a return to "notInstalled" counts as a change.
    done(*m_last);
    const QPointer<LinuxFilterBackend> self(this);
    runTool(
        m_setup.pkexec,
        {QString::fromStdString(*m_setup.helperProgram), QStringLiteral("--install"),
         QStringLiteral("--user"), QString::number(getuid())},
        [self](const ToolRun& run) {
            if (!self) return;
            // Cleared first, so that state requests made from the listener below go to the helper
            // again.
            self->m_installing = false;
            if (!run.started) {
                self->report({"error", "pkexec could not run: " + run.failure.toStdString(), true});
                return;
            }
            if (run.exitCode == 126) {
                self->report({"notInstalled", "", true});  // the prompt was dismissed
                return;
            }
            if (run.exitCode != 0) {
                const std::string error = run.error.trimmed().toStdString();
                self->report({"error",
                              error.empty() ? "the installation failed (exit code " +
                                                  std::to_string(run.exitCode) + ")"
                                            : error,
                              true});
                return;
            }
            // A list set while no helper was running reached nobody and is held only in m_blocked,
            // so the new helper gets it before its state is announced.
            if (self->m_blocked) self->setBlocked(*self->m_blocked);
            self->report(self->ask("state"));
        });
}

void LinuxFilterBackend::enable(Answer done) {
    m_last = ask("enable");
    done(*m_last);
}

void LinuxFilterBackend::disable(Answer done) {
    m_last = ask("disable");
    done(*m_last);
}

void LinuxFilterBackend::setBlocked(const std::vector<std::string>& appIds) {
    // Kept whether or not the helper can be reached; the answer to the request is not looked at.
    m_blocked = appIds;
    askHelper(m_setup.socketPath, "setBlocked", nlohmann::json{{"rows", appIds}});
}

void LinuxFilterBackend::update() { askHelper(m_setup.socketPath, "update"); }

void LinuxFilterBackend::onStateChanged(Answer changed) {
    m_changed = std::move(changed);
    // The poll runs only while someone listens, and its first check comes one interval after the
    // start.
    if (m_changed) {
        m_poll.start();
    } else {
        m_poll.stop();
    }
}

}  // namespace tovrel
