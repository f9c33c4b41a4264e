/*
 * Blends two packed colours one byte at a time, from alpha down to blue.
 */
#include "app/ui/values/argb.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

Argb lerpArgb(Argb a, Argb b, double t) {
    Argb out = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const double from = static_cast<double>((a >> shift) & 0xFFu);
        const double to = static_cast<double>((b >> shift) & 0xFFu);
        // From 0 to 255 at t = 0.5 gives 127.5, rounded to 128; the clamp matters when t leaves
        // 0..1.
        const double value = std::clamp(std::round(from + (to - from) * t), 0.0, 255.0);
        out |= static_cast<Argb>(value) << shift;
    }
    return out;
}

}  // namespace tovrel
