#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/live/flow_source.h"
#include "app/live/sample_cycle.h"
#include "app/platform/linux/linux_flow_sampler.h"

namespace tovrel {

// The flow source of Linux: TCP counters read once a second over netlink in this process,
// with the counter-delta rules of every flow source. Five failed samples in a row report
// the failure once; a sample that succeeds starts the count again.
class LinuxFlowSource : public FlowSource {
    Q_OBJECT
  public:
    explicit LinuxFlowSource(QObject* parent = nullptr);
    // For tests: counters from `reader`, processes from `procRoot`, the owner scans paced by
    // `monotonicMs`.
    LinuxFlowSource(std::unique_ptr<TcpCounterReader> reader, std::string procRoot,
                    std::function<int64_t()> monotonicMs, QObject* parent = nullptr);

    void start() override;
    void stop() override;
    QString description() const override;

    // Takes one sample now, unless one is running or the source is stopped; the timer
    // calls this every second.
    void sample();

  private:
    void recordFailure(const std::string& message);

    LinuxFlowSampler m_sampler;
    QTimer m_timer;
    SampleCycle m_cycle;
};

}  // namespace tovrel
