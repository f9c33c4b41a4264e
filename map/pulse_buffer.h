#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/map_layout.h"

namespace tovrel {

// The pulses of one direction, rewritten on every frame into storage that only grows. The map
// view keeps one for data out and one for data in for its whole life.
class PulseBuffer {
  public:
    static constexpr double kSpeed = 170;     // screen pixels per second
    static constexpr double kMaxStep = 0.25;  // seconds; a long pause never jumps the pulses
    static constexpr double kStillPhase = 0.42;
    static constexpr std::size_t kInitialCapacity = 256;  // pulses

    PulseBuffer();

    // Writes `count` pulses for `arcs`: outbound pulses run from the origin to the node,
    // inbound ones back. `time` is the clock in seconds, `scale` the layout-to-screen factor;
    // `spriteSize` is in layout pixels and the sprite image has `spriteRatio` pixels per unit.
    void fill(const ArcList& arcs, bool outbound, bool still, double time, double spriteSize,
              double spriteRatio, double scale);

    // Four floats per pulse: scale·cos (the sprite's scale), scale·sin (always 0), x, y of
    // the sprite's top-left corner.
    const std::vector<float>& transforms() const { return m_transforms; }
    // Four floats per pulse: left, top, right, bottom of the sprite image part to draw.
    const std::vector<float>& rects() const { return m_rects; }
    std::size_t count() const { return m_count; }
    std::size_t capacity() const { return m_transforms.size() / 4; }
    const std::unordered_map<std::string, double>& phases() const { return m_phases; }
    const std::vector<float>& lengths() const { return m_lengths; }

    // The first phase of a new arc: the low 16 bits of its id's hash over 65536.
    static double initialPhase(const std::string& arcId);
    // Pulses on an arc of `screenLength` pixels at `rate`: 0 for no traffic, else 1 to 64.
    static int pulseCountFor(double rate, double screenLength);

  private:
    void measure(const std::vector<ResolvedArc>& arcs, double scale);
    double parameterAt(std::size_t arc, double target) const;

    std::vector<int> m_counts;  // per arc, reused across frames
    std::vector<float> m_transforms;
    std::vector<float> m_rects;
    std::size_t m_count = 0;
    std::unordered_map<std::string, double> m_phases;
    std::optional<double> m_lastTime;
    std::vector<float> m_tables;
    std::vector<float> m_lengths;
    const std::vector<ResolvedArc>* m_measuredArcs = nullptr;
    ArcList m_measuredOwner;  // keeps the measured list alive, so its address stays unique
    double m_measuredScale;
};

}  // namespace tovrel
