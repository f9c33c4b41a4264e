#pragma once

#include <cstdint>
#include <optional>

#include "app/ui/values/argb.h"
#include "app/ui/values/latest_place.h"

namespace tovrel {

inline constexpr int64_t kLatestDotFlashMs = 800;
inline constexpr double kLatestDotDiameter = 6;

// A figure's latest send or receive is fresh within the last five samples of the feed clock.
inline bool latestIsFresh(int64_t latestMs, std::optional<int64_t> feedClockMs) {
    return feedClockMs && latestMs >= 1 && *feedClockMs - latestMs <= 4999;
}

// CSS's ease-out, the cubic Bézier (0, 0, 0.58, 1), at progress `x` in 0..1.
double cssEaseOut(double x);

// How a latest-send dot looks at animation value `value` (1 when settled): green at home, red
// away, darkened when not lit; a lit dot flashes towards white with a wide glow and settles.
struct LatestDotLook {
    Argb fill = 0;
    bool glow = false;
    Argb glowColour = 0;  // the dot's colour at the glow's opacity
    double glowSpread = 0;
    double glowBlur = 0;

    bool operator==(const LatestDotLook&) const = default;
};

LatestDotLook latestDotLook(LatestPlace place, bool lit, double value);

// The dot's one animation: it restarts from 0 on a new send while animating and otherwise
// stands at 1.
class LatestDotFlash {
  public:
    // New inputs: `counter` is the latest send's time.
    void feed(int64_t counter, bool animate, int64_t nowMs);
    double value(int64_t nowMs) const;
    bool running(int64_t nowMs) const;

  private:
    int64_t m_counter = 0;
    bool m_fed = false;
    int64_t m_startMs = 0;
    bool m_flashing = false;
};

}  // namespace tovrel
