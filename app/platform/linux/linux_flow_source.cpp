/*
 * Runs the sampler on a timer and turns its outcomes into signals. m_cycle decides whether a
 * sample may begin, whether a failure is announced and whether the timer is started afterwards.
 * start takes the first sample directly, so the source does not wait a period for it.
 */
#include "app/platform/linux/linux_flow_source.h"

#include <QPointer>

#include <exception>
#include <utility>

#include "app/platform/linux/sock_diag_reader.h"

namespace tovrel {
namespace {

constexpr int kPeriodMs = 1000;

}  // namespace

LinuxFlowSource::LinuxFlowSource(QObject* parent)
    : LinuxFlowSource(std::make_unique<SockDiagReader>(), "/proc", {}, parent) {}

LinuxFlowSource::LinuxFlowSource(std::unique_ptr<TcpCounterReader> reader, std::string procRoot,
                                 std::function<int64_t()> monotonicMs, QObject* parent)
    : FlowSource(parent),
      m_sampler(std::move(reader), std::move(procRoot), std::move(monotonicMs)) {
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &LinuxFlowSource::sample);
}

void LinuxFlowSource::start() {
    if (m_cycle.start()) sample();
}

void LinuxFlowSource::stop() {
    m_cycle.stop();
    m_timer.stop();
}

QString LinuxFlowSource::description() const {
    return QStringLiteral(
        "Counts TCP traffic per connection from the kernel's socket statistics; UDP traffic, "
        "QUIC among it, is not counted on Linux.");
}

void LinuxFlowSource::sample() {
    if (!m_cycle.beginSample()) return;
    LiveFlows flows;
    try {
        flows = m_sampler.sample();
        m_cycle.succeeded();
    } catch (const std::exception& error) {
        // A failed sample leaves flows empty and carries on below, so that the cycle is still
        // closed by endSample.
        recordFailure(error.what());
    } catch (...) {
        recordFailure("Reading TCP counters failed");
    }
    // The sample stays running while the list is delivered, so that a receiver that spins the
    // event loop cannot start a second sample inside the first.
    const QPointer<LinuxFlowSource> alive(this);
    // The local list hides the signal of the same name, hence this->flows.
    if (!flows.empty() && !m_cycle.isStopped()) emit this->flows(flows);
    // A receiver may have deleted the source during the signal, so the guard has to be tested
    // before m_cycle is touched.
    if (!alive || !m_cycle.endSample()) return;
    m_timer.start();
    emit started();
}

void LinuxFlowSource::recordFailure(const std::string& message) {
    // failed() counts the failure and returns true only when it is to be announced, so most calls
    // may pass silently.
    if (m_cycle.failed()) emit failed(QString::fromStdString(message));
}

}  // namespace tovrel
