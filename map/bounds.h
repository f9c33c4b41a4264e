#pragma once

namespace tovrel {

// A longitude and latitude box in degrees. `west` may lie below -180 and `east` above 180, so
// that a box can cross the projection's seam.
struct Bounds {
    double west = 0;
    double east = 0;
    double south = 0;
    double north = 0;

    bool operator==(const Bounds&) const = default;

    // One full turn of longitude from the seam, between the latitudes the projection keeps.
    static constexpr Bounds world() { return {-170, 190, -75, 75}; }
};

}  // namespace tovrel
