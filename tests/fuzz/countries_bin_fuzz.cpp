// Decodes arbitrary bytes as a country shapes file, in place and from an odd address: every
// failure must be a FormatError or a range error, never a crash, a read past the bytes, a hang
// or an allocation out of proportion to the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/base/format_error.h"
#include "map/country_data.h"

namespace {

void decodeAndWalk(std::span<const std::byte> bytes) {
    using namespace tovrel;
    try {
        const CountryData data = CountryData::decode(nullptr, bytes);
        double sum = 0;
        for (const Country& country : data.countries()) {
            for (const auto ring : country.rings) {
                for (const float value : ring) sum += value;
            }
            const bool anchorIsNumber =
                !std::isnan(country.anchorLat) && !std::isnan(country.anchorLon);
            if (anchorIsNumber &&
                (country.anchorLon < country.minLon || country.anchorLon > country.maxLon ||
                 country.anchorLat < country.minLat || country.anchorLat > country.maxLat)) {
                std::abort();  // the box always holds the anchor
            }
            if (data.byCode(country.code) == nullptr) std::abort();
        }
        static volatile double sink;
        sink = sum;
    } catch (const FormatError&) {
    } catch (const std::out_of_range&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::byte> aligned(size + 1);
    for (size_t i = 0; i < size; ++i) aligned[i + 1] = std::byte{data[i]};
    decodeAndWalk(std::span<const std::byte>(aligned).subspan(1));
    decodeAndWalk(std::span<const std::byte>(reinterpret_cast<const std::byte*>(data), size));
    return 0;
}
