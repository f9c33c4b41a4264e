#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "app/platform/filter_backend.h"

namespace tovrel {

// Where the Linux filter lives: the helper's socket, the helper to install, and pkexec.
struct LinuxFilterSetup {
    std::string socketPath;                    // empty: the installed helper's
    std::optional<std::string> helperProgram;  // none: no helper beside this build
    QString pkexec = QStringLiteral("/usr/bin/pkexec");
    int pollMs = 5000;  // how often the helper's state is checked for a change
};

// The filter on Linux: tovrel-filterd over its socket. With no helper running the filter is
// `notInstalled`; "install" runs the helper's installation through pkexec (the state is
// `awaitingApproval` while the password prompt is open), then hands it the blocked apps. Each
// request waits at most two seconds for the local helper.
class LinuxFilterBackend : public QObject, public FilterBackend {
    Q_OBJECT

  public:
    explicit LinuxFilterBackend(LinuxFilterSetup setup, QObject* parent = nullptr);

    void state(Answer done) override;
    void install(Answer done) override;
    void enable(Answer done) override;
    void disable(Answer done) override;
    void setBlocked(const std::vector<std::string>& appIds) override;
    void update() override;
    void onStateChanged(Answer changed) override;
    std::optional<std::string> settingsUrl() const override { return std::nullopt; }

    // The helper beside the running executable (the build tree's or an installed copy).
    static std::optional<std::string> findHelper(const std::string& executableDir);

  private:
    FilterReport ask(const std::string& method);
    void report(const FilterReport& report);

    LinuxFilterSetup m_setup;
    Answer m_changed;
    std::optional<FilterReport> m_last;
    std::optional<std::vector<std::string>> m_blocked;  // sent again after an installation
    bool m_installing = false;
    QTimer m_poll;
};

}  // namespace tovrel
