#include "tools/shot/replay_source.h"

#include <sstream>

#include "app/live/nettop_snapshot.h"

namespace tovrel {

ReplaySource::ReplaySource(std::vector<std::string> snapshots, std::shared_ptr<size_t> remaining,
                           QObject* parent)
    : FlowSource(parent), m_snapshots(std::move(snapshots)), m_remaining(std::move(remaining)) {
    *m_remaining = m_snapshots.size();
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ReplaySource::playNext);
}

void ReplaySource::start() {
    if (m_stopped) return;
    if (!m_snapshots.empty()) playNext();  // primes, as nettop's first run does
    emit started();
    m_timer.start();
}

void ReplaySource::stop() {
    m_stopped = true;
    m_timer.stop();
}

QString ReplaySource::description() const {
    return QStringLiteral("Recorded nettop snapshots, played back.");
}

void ReplaySource::playNext() {
    if (m_stopped || m_next >= m_snapshots.size()) {
        m_timer.stop();
        return;
    }
    const LiveFlows flows = parseSnapshot(m_snapshots[m_next++], m_counters);
    *m_remaining = m_snapshots.size() - m_next;
    if (!flows.empty()) emit this->flows(flows);
}

std::vector<std::string> ReplaySource::splitSnapshots(const std::string& text) {
    std::vector<std::string> snapshots;
    std::istringstream lines(text);
    std::string line;
    std::string current;
    auto flush = [&] {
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
    flush();
    return snapshots;
}

}  // namespace tovrel
