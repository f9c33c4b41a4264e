#include "app/ui/title_tovrel_state.h"

#include <algorithm>

namespace tovrel {

void TitleTovrelState::show(std::int64_t now) {
    if (m_onScreen) return;
    m_onScreen = true;
    m_nextDiveAt = now + kDiveEvery;
}

void TitleTovrelState::hide() {
    m_onScreen = false;
    m_diveEndsAt.reset();
    m_pokes.clear();
}

void TitleTovrelState::advance(std::int64_t now) {
    if (!m_onScreen) return;
    // A poke's timer fires at its time plus the window and removes it.
    std::erase_if(m_pokes, [now](std::int64_t at) { return at + kPokeWindow <= now; });
    // Replay the events in time order: a dive may end before the next periodic tick starts one.
    while (true) {
        const std::int64_t tick = m_nextDiveAt;
        if (m_diveEndsAt && *m_diveEndsAt <= std::min(now, tick)) {
            m_diveEndsAt.reset();
            continue;
        }
        if (tick > now) break;
        startDive(tick);
        m_nextDiveAt = tick + kDiveEvery;
    }
}

void TitleTovrelState::poke(std::int64_t now) {
    if (!m_onScreen) return;
    advance(now);
    m_pokes.push_back(now);
    if (m_pokes.size() >= kPokes) {
        m_pokes.clear();
        startDive(now);
    }
}

std::optional<std::int64_t> TitleTovrelState::nextChangeAt() const {
    if (!m_onScreen) return std::nullopt;
    std::int64_t next = m_nextDiveAt;
    if (m_diveEndsAt) next = std::min(next, *m_diveEndsAt);
    if (!m_pokes.empty()) next = std::min(next, m_pokes.front() + kPokeWindow);
    return next;
}

void TitleTovrelState::startDive(std::int64_t at) { m_diveEndsAt = at + kDiveFor; }

}  // namespace tovrel
