#pragma once

#include <cstdint>

namespace tovrel {

// A colour as 32-bit ARGB, alpha in the top byte: 0xFF4A7FBF.
using Argb = uint32_t;

// Each channel (alpha, red, green, blue) interpolated linearly from `a` (t = 0) to `b`
// (t = 1), rounded to the nearest value and kept within 0..255.
Argb lerpArgb(Argb a, Argb b, double t);

}  // namespace tovrel
