/*
 * Runs nettop as a child process per sample and turns its output into flow signals. start()
 * launches the first run directly; the timer begins only once that run has ended, and later runs
 * come from its ticks. m_running holds each live process, and a handler that no longer finds its
 * process there does nothing, so each run is concluded once. m_cycle decides whether a run may
 * begin and when to report, while m_counters carries the byte counts from one run to the next.
 */
#include "app/live/nettop_source.h"

#include <QProcess>

#include <exception>

#include "app/live/nettop_snapshot.h"
#include "core/mmdb/utf8.h"

namespace tovrel {

NettopSource::NettopSource(QObject* parent) : NettopSource(NettopOptions{}, parent) {}

NettopSource::NettopSource(NettopOptions options, QObject* parent)
    : FlowSource(parent), m_options(std::move(options)) {
    m_timer.setInterval(m_options.periodMs);
    connect(&m_timer, &QTimer::timeout, this, &NettopSource::sample);
}

// Needed here because QObject deletes its child processes only after this class's own members are
// gone.
NettopSource::~NettopSource() { stop(); }

void NettopSource::start() {
    if (m_cycle.start()) sample();
}

void NettopSource::stop() {
    m_cycle.stop();
    m_timer.stop();
    auto running = std::move(m_running);
    m_running.clear();
    for (auto& [process, run] : running) {
        // Disconnecting comes first, since waitForFinished can emit `finished`, and a handler must
        // not touch a process that is deleted just below.
        process->disconnect(this);
        process->kill();
        // SIGKILL ends it at once; reap it here so that no zombie outlives the source.
        process->waitForFinished(1000);
        // The deadline timer is a child of the process and goes with it.
        delete process;
    }
    m_cycle.endSample();
}

QString NettopSource::description() const {
    return QStringLiteral(
        "Counts the bytes of every TCP and UDP connection with nettop, once a second.");
}

LiveFlows NettopSource::parseSnapshot(std::string_view text, SnapshotCoverage coverage) {
    // The qualifier picks the free function; without it the method would call itself. Each call
    // updates m_counters and so affects what the next one returns.
    return tovrel::parseSnapshot(text, m_counters, coverage);
}

void NettopSource::sample() {
    if (!m_cycle.beginSample()) return;

    auto* process = new QProcess(this);
    process->setProgram(m_options.program);
    process->setArguments(m_options.arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    Run run;
    run.deadline = new QTimer(process);
    run.deadline->setSingleShot(true);
    // Looks the run up again instead of capturing it, because the map holds its own copy. The kill
    // leads to onFinished, which does the cleaning up.
    connect(run.deadline, &QTimer::timeout, this, [this, process] {
        auto it = m_running.find(process);
        if (it == m_running.end()) return;
        it->second.timedOut = true;
        process->kill();
    });
    connect(process, &QProcess::readyReadStandardOutput, this,
            [this, process] { onOutput(process); });
    connect(process, &QProcess::finished, this,
            [this, process](int exitCode, QProcess::ExitStatus status) {
                onFinished(process, exitCode, status == QProcess::CrashExit);
            });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Other errors, such as the crash reported after a kill, are followed by `finished`; a
        // failed start is not, so it needs its own ending.
        if (error == QProcess::FailedToStart) onStartFailed(process);
    });

    // Registered before starting, so that every handler can find the run.
    m_running.emplace(process, run);
    run.deadline->start(m_options.timeoutMs);
    process->start(QIODevice::ReadOnly);
}

void NettopSource::onOutput(QProcess* process) {
    auto it = m_running.find(process);
    if (it == m_running.end() || it->second.oversized) return;
    // Nothing is read until the run ends, so the bytes available are all it has printed so far.
    if (process->bytesAvailable() > m_options.maxOutputBytes) {
        it->second.oversized = true;
        process->kill();
    }
}

void NettopSource::onFinished(QProcess* process, int exitCode, bool crashed) {
    auto it = m_running.find(process);
    if (it == m_running.end()) return;
    const Run run = it->second;
    m_running.erase(it);
    process->deleteLater();

    // Qt reports the signal number of a killed process; report it negated, as a shell would
    // tell a signal from an exit status.
    const int code = crashed ? -exitCode : exitCode;
    // A run killed at its deadline loses its partial output and so fails below as "nettop exited
    // -9".
    const QByteArray output =
        run.timedOut || run.oversized ? QByteArray() : process->readAllStandardOutput();

    // Tested first, because an oversized run also has its output emptied and would otherwise be
    // reported by its exit code.
    if (run.oversized) {
        recordFailure(
            QStringLiteral("nettop printed more than %1 bytes").arg(m_options.maxOutputBytes));
    } else if (code != 0 && output.isEmpty()) {
        recordFailure(QStringLiteral("nettop exited %1").arg(code));
    } else if (!isValidUtf8(std::string_view(output.constData(), size_t(output.size())))) {
        recordFailure(QStringLiteral("nettop printed text that is not valid UTF-8"));
    } else {
        m_cycle.succeeded();
        try {
            // A run that failed after printing may have listed only some connections, and one
            // that printed nothing (not even the header) lists none for certain.
            const bool full = code == 0 && !output.isEmpty();
            const LiveFlows flows =
                parseSnapshot(std::string_view(output.constData(), size_t(output.size())),
                              full ? SnapshotCoverage::full : SnapshotCoverage::partial);
            // `this->` is needed because the local variable hides the signal of the same name.
            if (!m_cycle.isStopped() && !flows.empty()) emit this->flows(flows);
        } catch (const std::exception& e) {
            recordFailure(QString::fromUtf8(e.what()));
        }
    }
    // Reached on success and failure alike; otherwise the cycle would stay busy and drop every
    // later tick.
    sampleDone();
}

void NettopSource::onStartFailed(QProcess* process) {
    auto it = m_running.find(process);
    if (it == m_running.end()) return;
    m_running.erase(it);
    const QString reason = process->errorString();
    process->deleteLater();
    recordFailure(QStringLiteral("nettop could not be started: %1").arg(reason));
    sampleDone();
}

void NettopSource::recordFailure(const QString& message) {
    // True only at the fifth failure in a row, so a longer streak is not reported again.
    if (m_cycle.failed()) emit failed(message);
}

void NettopSource::sampleDone() {
    // True once, after the first run, even if that run failed; from then on the timer sets the
    // pace.
    if (!m_cycle.endSample()) return;
    m_timer.start();
    emit started();
}

}  // namespace tovrel
