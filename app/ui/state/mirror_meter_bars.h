#pragma once

#include <cstdint>
#include <vector>

#include "app/ui/state/row_layout.h"

namespace tovrel {

// One bar of the mirror meter; `out` bars (bytes sent) grow up from just above the middle,
// the others down from just below it.
struct MeterBar {
    RowBox box;
    bool out = true;

    bool operator==(const MeterBar&) const = default;
};

// A bar's height for a slot of `bytes`: none for 0, 1.5 up to 512 bytes, then logarithmic up to
// `half` at 2 MiB and beyond.
double meterBarHeight(int64_t bytes, double half);

// The bars of a meter `width` × `height` for the sent and received slots, oldest first; one
// slot per sent entry, bars of no height left out.
std::vector<MeterBar> mirrorMeterBars(const std::vector<int64_t>& sent,
                                      const std::vector<int64_t>& received, double width,
                                      double height);

}  // namespace tovrel
