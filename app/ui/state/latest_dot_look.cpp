/*
 * Computes the dot's colours and glow from an animation value, and keeps the clock that supplies
 * this value. `feed` starts a flash, `value` turns the elapsed time into 0 to 1, and
 * `latestDotLook` eases that into the look. The time is passed in by the caller, so nothing here
 * reads a clock.
 */
#include "app/ui/state/latest_dot_look.h"

#include <algorithm>
#include <cmath>

namespace tovrel {
namespace {

constexpr Argb kHome = 0xFF6BD45F;
constexpr Argb kAway = 0xFFEB445B;
constexpr Argb kBlack = 0xFF000000;
constexpr Argb kWhite = 0xFFFFFFFF;

// One coordinate of a cubic Bézier from 0 to 1; the term of the start point is zero and is left
// out.
double bezier(double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

Argb withOpacity(Argb colour, double opacity) {
    const auto alpha = static_cast<Argb>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
    // Replaces the colour's own alpha instead of multiplying it: opacity 0.45 becomes 115.
    return (colour & 0x00FFFFFF) | (alpha << 24);
}

}  // namespace

double cssEaseOut(double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // x(t) rises monotonically; bisection finds t to far below a pixel's worth.
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (bezier(0.0, 0.58, mid) < x ? lo : hi) = mid;
    }
    // The first curve finds `t` for the given x; this one reads the height at that `t`.
    return bezier(0.0, 1.0, (lo + hi) / 2);
}

LatestDotLook latestDotLook(LatestPlace place, bool lit, double value) {
    Argb colour = place == LatestPlace::home ? kHome : kAway;
    if (!lit) colour = lerpArgb(colour, kBlack, 0.62);
    // The flash's remaining strength. At value 0 it is 1, giving glow opacity 0.9 and blur 9; at
    // value 1 it is 0, giving 0.45 and 3.
    const double b = lit ? 1 - cssEaseOut(value) : 0;
    LatestDotLook look;
    look.fill = lerpArgb(colour, kWhite, 0.35 * b);
    if (lit) {
        look.glow = true;
        look.glowColour = withOpacity(colour, 0.45 + 0.45 * b);
        look.glowSpread = 1.5 * b;
        look.glowBlur = 3 + 6 * b;
    }
    return look;
}

// The first call only records the counter, so a send from before it does not flash. The counter is
// also kept while not animating, so turning animation on does not replay an old send.
void LatestDotFlash::feed(int64_t counter, bool animate, int64_t nowMs) {
    if (!animate) {
        m_flashing = false;
    } else if (m_fed && counter > m_counter) {
        m_flashing = true;
        m_startMs = nowMs;
    }
    m_counter = counter;
    m_fed = true;
}

// The flag stays set after a flash ends; the clamp then holds the value at 1, and `running` goes
// by the time.
double LatestDotFlash::value(int64_t nowMs) const {
    if (!m_flashing) return 1;
    return std::clamp(static_cast<double>(nowMs - m_startMs) / kLatestDotFlashMs, 0.0, 1.0);
}

bool LatestDotFlash::running(int64_t nowMs) const {
    return m_flashing && nowMs - m_startMs < kLatestDotFlashMs;
}

}  // namespace tovrel
