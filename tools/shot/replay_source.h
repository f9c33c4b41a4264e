#pragma once

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/live/flow_counters.h"
#include "app/live/flow_source.h"

namespace tovrel {

// A flow source that plays recorded nettop outputs instead of running nettop: the first
// snapshot primes the counters, each later one becomes one list of flows, one per event-loop
// turn. `remaining` counts the snapshots not yet played, for the caller to wait on.
//
// With several passes the recording is played once per pass, each pass primed afresh; `pass`
// tells the caller which one is playing, so that its clock can put each pass on its own day.
// Every pass but the last plays a different share of the recording, so that the days differ.
class ReplaySource : public FlowSource {
    Q_OBJECT

  public:
    ReplaySource(std::vector<std::string> snapshots, std::shared_ptr<size_t> remaining,
                 int passes = 1, std::shared_ptr<int> pass = {}, QObject* parent = nullptr);

    // The wait between snapshots: none by default, 1000 to play them at nettop's own pace.
    void setIntervalMs(int ms) { m_timer.setInterval(ms); }

    void start() override;
    void stop() override;
    QString description() const override;

    // Snapshots separated by blank lines, as tovrel-replay reads them.
    static std::vector<std::string> splitSnapshots(const std::string& text);

  private:
    void playNext();
    // How many snapshots pass `index` plays.
    size_t lengthOf(int index) const;

    std::vector<std::string> m_snapshots;
    std::shared_ptr<size_t> m_remaining;
    int m_passes;
    std::shared_ptr<int> m_pass;
    size_t m_next = 0;
    FlowCounters m_counters;
    QTimer m_timer;
    bool m_stopped = false;
};

}  // namespace tovrel
