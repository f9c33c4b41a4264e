/*
 * Turns a list of arcs into sprite placements for the pulses that travel along them, once per
 * frame. fill takes the time step, lets measure refresh the length tables, sets a pulse count per
 * arc, makes room for the total and then places each pulse by way of parameterAt. Phases are kept
 * by arc id, so motion carries on when the list is replaced, while tables, lengths and counts go
 * by position in the current list.
 */
#include "map/pulse_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "map/arc_geometry.h"

namespace tovrel {
namespace {

constexpr int kMaxPulsesPerArc = 64;
// Pulses reach full size at this intensity (about 104 KiB per second).
constexpr double kFullSizeIntensity = 0.55;

// FNV-1a: stable across runs and platforms, so the same arc starts at the same phase.
uint32_t stableHash(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        // Without the cast, a platform with signed char would sign-extend bytes above 127 and get
        // another hash.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Maps any finite value into [0, 1): 2.25 gives 0.25 and -0.25 gives 0.75. A tiny negative such as
// -1e-20 rounds to exactly 1 in the subtraction, hence the second step.
double wrapUnit(double value) {
    const double wrapped = value - std::floor(value);
    return wrapped >= 1 ? 0 : wrapped;
}

}  // namespace

// NaN equals nothing, so no scale can match the cached one before the first measurement.
PulseBuffer::PulseBuffer()
    : m_transforms(kInitialCapacity * 4),
      m_rects(kInitialCapacity * 4),
      m_measuredScale(std::numeric_limits<double>::quiet_NaN()) {}

double PulseBuffer::initialPhase(const std::string& arcId) {
    return static_cast<double>(stableHash(arcId) & 0xFFFFu) / 65536;
}

int PulseBuffer::pulseCountFor(double rate, double screenLength) {
    // Written as a negation so that a NaN rate also gives no pulses.
    if (!(rate > 0)) return 0;
    // fill applies the same floor to its span, so count and spacing agree on short arcs.
    const double length = std::max(screenLength, kSpeed);
    const double count = std::round(length / ArcGeometry::pulseSpacingFor(rate));
    return static_cast<int>(std::clamp(count, 1.0, static_cast<double>(kMaxPulsesPerArc)));
}

void PulseBuffer::measure(const std::vector<ResolvedArc>& arcs, double scale) {
    const std::size_t n = arcs.size();
    if (m_tables.size() < n * ArcGeometry::kTableSize || m_lengths.size() < n) {
        m_tables.assign(n * ArcGeometry::kTableSize, 0);
        m_lengths.assign(n, 0);
        // assign has wiped the old measurements, so the cache key must go too, or zeros would pass
        // for measured lengths.
        m_measuredArcs = nullptr;
    }
    if (m_measuredArcs == &arcs && scale == m_measuredScale) return;
    for (std::size_t i = 0; i < n; ++i) {
        const ResolvedArc& arc = arcs[i];
        const double length = ArcGeometry::measure(arc.from, arc.control, arc.to, m_tables,
                                                   i * ArcGeometry::kTableSize);
        m_lengths[i] = static_cast<float>(length * scale);
    }
    m_measuredArcs = &arcs;
    m_measuredScale = scale;
}

// Finds the curve parameter at a fraction of the arc's length, since equal parameter steps are not
// equal distances. The table holds running lengths: with entries 0, 2, 4 and a wanted length of 3,
// m is 1, v is 0.5 and the result is 1.5 / kSegments.
double PulseBuffer::parameterAt(std::size_t arc, double target) const {
    const float* table = m_tables.data() + arc * ArcGeometry::kTableSize;
    const double total = table[ArcGeometry::kSegments];
    if (total == 0) return 0;
    const double wanted = std::clamp(target, 0.0, 1.0) * total;
    int m = ArcGeometry::kSegments - 1;
    for (int i = 0; i < ArcGeometry::kSegments; ++i) {
        if (table[i + 1] >= wanted) {
            m = i;
            break;
        }
    }
    const double low = table[m];
    const double high = table[m + 1];
    const double v = high == low ? 0 : (wanted - low) / (high - low);
    return (m + v) / ArcGeometry::kSegments;
}

void PulseBuffer::fill(const ArcList& arcList, bool outbound, bool still, double time,
                       double spriteSize, double spriteRatio, double scale) {
    static const std::vector<ResolvedArc> kNone;
    const std::vector<ResolvedArc>& arcs = arcList ? *arcList : kNone;

    double step = 0;
    // The first frame and a clock that runs backwards both give 0; a pause of 3 seconds counts as
    // 0.25, or 42.5 pixels of travel.
    if (!still && m_lastTime) step = std::clamp(time - *m_lastTime, 0.0, kMaxStep);
    m_lastTime = time;

    measure(arcs, scale);
    // Replaced only after measure has compared addresses: until then the old list is alive, so a
    // new one cannot sit at its address.
    if (arcList) m_measuredOwner = arcList;

    if (m_counts.size() < arcs.size()) m_counts.resize(arcs.size());
    std::vector<int>& counts = m_counts;
    std::size_t total = 0;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        const double rate = outbound ? arcs[i].outRate : arcs[i].inRate;
        counts[i] = pulseCountFor(rate, m_lengths[i]);
        total += static_cast<std::size_t>(counts[i]);
    }
    // Grows by doubling, so 600 pulses take 256 to 1024. Nothing is copied over because every
    // pulse is rewritten below.
    if (total > capacity()) {
        std::size_t grown = capacity();
        while (grown < total) grown *= 2;
        m_transforms = std::vector<float>(grown * 4);
        m_rects = std::vector<float>(grown * 4);
    }

    const double sourceSide = spriteSize * spriteRatio;
    std::size_t j = 0;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        const int n = counts[i];
        if (n == 0) continue;
        const ResolvedArc& arc = arcs[i];
        const double rate = outbound ? arc.outRate : arc.inRate;
        const double length = m_lengths[i];
        const double span = std::max(length, kSpeed);
        // Runs from 0.65 for the faintest traffic to 1.8 at full intensity; half of
        // kFullSizeIntensity gives 1.225.
        const double h =
            std::clamp(ArcGeometry::intensity(rate) / kFullSizeIntensity, 0.0, 1.0) * 1.15 + 0.65;

        double phase = kStillPhase;
        if (!still) {
            const auto stored = m_phases.find(arc.id);
            const double previous =
                stored == m_phases.end() ? initialPhase(arc.id) : stored->second;
            // A phase is a fraction of the span, so speed is divided by it: on 340 pixels a step
            // of 0.1 seconds adds 0.05.
            phase = wrapUnit(previous + kSpeed / std::max(span, 1.0) * step);
            m_phases.insert_or_assign(arc.id, phase);
        }

        for (int p = 0; p < n; ++p) {
            const double d = wrapUnit(static_cast<double>(p) / n + phase) * span;
            // On arcs shorter than kSpeed the span reaches past the end, and a pulse there is not
            // drawn: with length 85 and span 170 it shows for half of each round.
            if (d > length) continue;
            const double f = length == 0 ? 0 : d / length;
            const double t = parameterAt(i, outbound ? f : 1 - f);
            const MapPoint at = ArcGeometry::at(arc.from, arc.control, arc.to, t);
            float* transform = m_transforms.data() + j * 4;
            // The source square is spriteSize * spriteRatio wide, so this scale draws it h *
            // spriteSize wide, the size that the offsets below centre on.
            transform[0] = static_cast<float>(h / spriteRatio);
            transform[1] = 0;
            transform[2] = static_cast<float>(at.x - h * spriteSize / 2);
            transform[3] = static_cast<float>(at.y - h * spriteSize / 2);
            float* rect = m_rects.data() + j * 4;
            rect[0] = 0;
            rect[1] = 0;
            rect[2] = static_cast<float>(sourceSide);
            rect[3] = static_cast<float>(sourceSide);
            ++j;
        }
    }
    // Can be less than the total counted above, as hidden pulses are skipped; floats past this
    // count are left over from earlier frames.
    m_count = j;

    // Phases of vanished arcs stay for a while, so an arc that returns soon continues where it
    // was. With 10 arcs the clean-up starts above 28 entries.
    if (m_phases.size() > arcs.size() * 2 + 8) {
        std::unordered_set<std::string> current;
        for (const ResolvedArc& arc : arcs) current.insert(arc.id);
        std::erase_if(m_phases,
                      [&current](const auto& entry) { return !current.contains(entry.first); });
    }
}

}  // namespace tovrel
