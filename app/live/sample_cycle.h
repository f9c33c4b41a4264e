#pragma once

namespace tovrel {

// The life cycle that every flow source shares: started once and stopped for good, one sample
// at a time (a tick while one runs is dropped), the first finished sample as the moment the
// source has started, and failed samples counted so that only the fifth in a row is reported.
// The source keeps its timer and its signals; this only says when to use them.
class SampleCycle {
  public:
    static constexpr int kFailuresReported = 5;

    // Whether starting may go ahead: the first call before any `stop`.
    bool start() {
        if (m_started || m_stopped) return false;
        m_started = true;
        return true;
    }
    void stop() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    // Whether a sample may begin now; it then runs until `endSample`.
    bool beginSample() {
        if (m_busy || m_stopped) return false;
        m_busy = true;
        return true;
    }
    // Ends the running sample. True once: when the first sample ends before any `stop`, the
    // moment to start the timer and say that the source has started.
    bool endSample() {
        m_busy = false;
        if (m_firstSampleDone || m_stopped) return false;
        m_firstSampleDone = true;
        return true;
    }

    // Counts a failed sample; true when it is to be reported (the fifth in a row, not stopped).
    bool failed() {
        ++m_failures;
        return m_failures == kFailuresReported && !m_stopped;
    }
    void succeeded() { m_failures = 0; }
    int failureCount() const { return m_failures; }

  private:
    bool m_started = false;
    bool m_stopped = false;
    bool m_busy = false;
    bool m_firstSampleDone = false;
    int m_failures = 0;
};

}  // namespace tovrel
