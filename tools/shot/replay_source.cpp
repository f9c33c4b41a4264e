/*
 * Feeds recorded snapshots through the same parser and counters on a timer, sharing its progress
 * with the caller through two pointers. The constructor resets both, start() plays the first
 * snapshot directly, and each timeout then plays one more until the last pass runs out.
 */
#include "tools/shot/replay_source.h"

#include <algorithm>
#include <sstream>

#include "app/live/nettop_snapshot.h"

namespace tovrel {

// `remaining` must not be null, whereas a null `pass` gets a private counter.
ReplaySource::ReplaySource(std::vector<std::string> snapshots, std::shared_ptr<size_t> remaining,
                           int passes, std::shared_ptr<int> pass, QObject* parent)
    : FlowSource(parent),
      m_snapshots(std::move(snapshots)),
      m_remaining(std::move(remaining)),
      m_passes(std::max(1, passes)),
      m_pass(pass ? std::move(pass) : std::make_shared<int>(0)) {
    *m_pass = 0;
    size_t total = 0;
    for (int i = 0; i < m_passes; ++i) total += lengthOf(i);
    *m_remaining = total;
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ReplaySource::playNext);
}

void ReplaySource::start() {
    if (m_stopped) return;
    if (!m_snapshots.empty()) playNext();  // primes, as nettop's first run does
    emit started();
    m_timer.start();
}

// Final: m_stopped is never cleared, so a later start() returns at once.
void ReplaySource::stop() {
    m_stopped = true;
    m_timer.stop();
}

QString ReplaySource::description() const {
    return QStringLiteral("Recorded nettop snapshots, played back.");
}

size_t ReplaySource::lengthOf(int index) const {
    if (index == m_passes - 1) return m_snapshots.size();
    // A share from a fifth to all of the recording, the same for the same pass every run.
    const double share = 0.2 + 0.8 * static_cast<double>((index * 37 + 11) % 17) / 16.0;
    // Pass 0 of several, with 10 snapshots: 11 % 17 gives a share of 0.75, and 7.5 truncates to 7.
    const auto length = static_cast<size_t>(share * static_cast<double>(m_snapshots.size()));
    // Two at least, one to prime and one to compare with it; the inner min keeps the clamp's
    // bounds ordered for a single snapshot.
    return std::clamp<size_t>(length, std::min<size_t>(2, m_snapshots.size()), m_snapshots.size());
}

void ReplaySource::playNext() {
    if (m_stopped) return;
    if (m_next >= lengthOf(*m_pass)) {
        if (*m_pass + 1 >= m_passes) {
            m_timer.stop();
            return;
        }
        ++*m_pass;
        m_next = 0;
        // Otherwise the new pass's first snapshot would be compared with the previous pass's last.
        m_counters = FlowCounters();
    }
    const LiveFlows flows = parseSnapshot(m_snapshots[m_next++], m_counters);
    --*m_remaining;
    if (!flows.empty()) emit this->flows(flows);
}

std::vector<std::string> ReplaySource::splitSnapshots(const std::string& text) {
    std::vector<std::string> snapshots;
    std::istringstream lines(text);
    std::string line;
    std::string current;
    auto flush = [&] {
        // Runs of blank lines add no empty snapshots.
        if (!current.empty()) snapshots.push_back(std::move(current));
        current.clear();
    };
    while (std::getline(lines, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            flush();
        } else {
            current += line;
            current += '\n';
        }
    }
    // The last snapshot may have no blank line after it.
    flush();
    return snapshots;
}

}  // namespace tovrel
