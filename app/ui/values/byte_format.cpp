#include "app/ui/values/byte_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tovrel {
namespace {

// to_chars, unlike printf, ignores the C locale, which Qt sets from the user's at start-up.
// It rounds an exact half to even ("1.2" for 1.25); figures take the larger of two equally
// near values instead ("1.3"), as a fixed-point format does.
std::string fixed(double value, int decimals) {
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;
    const double scaled = value * scale;
    // A half-way value is representable, so it is a tie only when the product was exact.
    if (std::fma(value, scale, -scaled) == 0.0 && scaled - std::floor(scaled) == 0.5) {
        value = (std::floor(scaled) + 1.0) / scale;
    }
    std::array<char, 400> buffer{};  // room for the largest double in fixed notation
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string formatBytes(int64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    constexpr std::array<std::string_view, 4> kUnits{"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    return fixed(value, 1) + " " + std::string(kUnits[unit]);
}

std::string compactBytes(int64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " B";
    constexpr std::array<std::string_view, 5> kUnits{"KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 999.5 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    // std::round rounds halves away from zero.
    const std::string figure = value < 9.95 ? fixed(value, 1) : fixed(std::round(value), 0);
    return figure + " " + std::string(kUnits[unit]);
}

std::string sharePercent(int64_t part, int64_t whole) {
    if (whole <= 0 || part <= 0) return "0.00%";
    const double x = static_cast<double>(part) * 100.0 / static_cast<double>(whole);
    if (x >= 0.005) return fixed(x, 2) + "%";
    return "<0.01%";
}

}  // namespace tovrel
