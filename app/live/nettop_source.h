#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <string_view>
#include <unordered_map>

#include "app/live/flow_counters.h"
#include "app/live/flow_source.h"
#include "app/live/sample_cycle.h"

class QProcess;

namespace tovrel {

// How the nettop source runs its tool. The defaults are the macOS system's; tests point
// `program` at a stand-in and shorten the times.
struct NettopOptions {
    QString program = QStringLiteral("/usr/bin/nettop");
    QStringList arguments = {QStringLiteral("-x"), QStringLiteral("-n"),
                             QStringLiteral("-L"), QStringLiteral("1"),
                             QStringLiteral("-J"), QStringLiteral("bytes_in,bytes_out")};
    int periodMs = 1000;
    int timeoutMs = 5000;  // a run still going then is killed and counts as empty output
    // Tool output is untrusted; a run that prints more is killed and fails.
    qint64 maxOutputBytes = 64 * 1024 * 1024;
};

// The flow source of macOS: runs nettop once a second, one run at a time (a tick during a run
// is dropped), and emits the connections that moved since the previous run. A failed run
// counts; the fifth failure in a row is reported once through `failed`.
class NettopSource : public FlowSource {
    Q_OBJECT
  public:
    explicit NettopSource(QObject* parent = nullptr);
    explicit NettopSource(NettopOptions options, QObject* parent = nullptr);
    ~NettopSource() override;

    void start() override;
    void stop() override;
    QString description() const override;

    // Parses one nettop output against this source's counters (see parseSnapshot).
    LiveFlows parseSnapshot(std::string_view text,
                            SnapshotCoverage coverage = SnapshotCoverage::full);

    int failureCount() const { return m_cycle.failureCount(); }

  private:
    struct Run {
        QTimer* deadline = nullptr;
        bool timedOut = false;
        bool oversized = false;
    };

    void sample();
    void onOutput(QProcess* process);
    void onFinished(QProcess* process, int exitCode, bool crashed);
    void onStartFailed(QProcess* process);
    void kill(QProcess* process);
    void recordFailure(const QString& message);
    void sampleDone();

    NettopOptions m_options;
    FlowCounters m_counters;
    QTimer m_timer;
    std::unordered_map<QProcess*, Run> m_running;
    SampleCycle m_cycle;
};

}  // namespace tovrel
