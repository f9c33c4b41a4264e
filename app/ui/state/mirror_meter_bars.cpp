/*
 * Turns byte counts per time slot into rectangles for a two-sided meter. mirrorMeterBars divides
 * the width into equal slots and asks meterBarHeight how tall each sent and received bar is,
 * leaving a 2-pixel band free across the middle.
 */
#include "app/ui/state/mirror_meter_bars.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

double meterBarHeight(int64_t bytes, double half) {
    if (bytes <= 0) return 0;
    if (bytes <= 512) return 1.5;
    // The fraction of the way from 512 bytes to 2 MiB on a log scale: 32768 bytes gives 0.5, so
    // with half = 13 the bar is 1.5 + 0.5 * 11.5 = 7.25 high.
    const double t = (std::log(static_cast<double>(bytes)) - std::log(512.0)) /
                     (std::log(2097152.0) - std::log(512.0));
    return 1.5 + std::clamp(t, 0.0, 1.0) * (half - 1.5);
}

std::vector<MeterBar> mirrorMeterBars(const std::vector<int64_t>& sent,
                                      const std::vector<int64_t>& received, double width,
                                      double height) {
    std::vector<MeterBar> bars;
    const std::size_t n = sent.size();
    if (n == 0) return bars;
    const double w = (width - static_cast<double>(n - 1) * 2) / static_cast<double>(n);
    const double half = height / 2 - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) * (w + 2);
        if (const double up = meterBarHeight(sent[i], half); up > 0) {
            bars.push_back({{x, half - up, w, up}, true});
        }
        // A received list shorter than the sent one counts as zero for the slots it lacks.
        const int64_t in = i < received.size() ? received[i] : 0;
        if (const double down = meterBarHeight(in, half); down > 0) {
            bars.push_back({{x, height / 2 + 1, w, down}, false});
        }
    }
    return bars;
}

}  // namespace tovrel
