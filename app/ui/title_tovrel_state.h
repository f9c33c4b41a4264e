#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tovrel {

// The title mascot's timing rules, on a monotonic clock in milliseconds that the caller passes
// in: a dive every `diveEvery` while on screen, each lasting `diveFor`, and a dive when `pokes`
// taps fall within `pokeWindow` of each other. The widget feeds it the clock and redraws.
class TitleTovrelState {
  public:
    static constexpr std::int64_t kDiveEvery = 300'000;
    static constexpr std::int64_t kDiveFor = 5'000;
    static constexpr std::size_t kPokes = 5;
    static constexpr std::int64_t kPokeWindow = 5'000;

    // The mascot came on screen: the repeating dive timer starts now.
    void show(std::int64_t now);
    // The mascot went away: both timers stop and the pokes are forgotten.
    void hide();

    // Lets the clock run up to `now`: pokes older than the window expire, a dive that has run
    // its course ends, and the repeating timer's ticks start their dives.
    void advance(std::int64_t now);
    // A tap at `now`.
    void poke(std::int64_t now);

    bool isOnScreen() const { return m_onScreen; }
    bool isDiving() const { return m_diveEndsAt.has_value(); }
    std::size_t recentPokes() const { return m_pokes.size(); }
    // When `advance` next has something to do; none while off screen.
    std::optional<std::int64_t> nextChangeAt() const;

  private:
    void startDive(std::int64_t at);

    bool m_onScreen = false;
    std::int64_t m_nextDiveAt = 0;
    std::optional<std::int64_t> m_diveEndsAt;
    std::vector<std::int64_t> m_pokes;  // times of recent taps, oldest first
};

}  // namespace tovrel
