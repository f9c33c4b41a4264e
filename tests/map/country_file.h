/*
 * Builds country shapes files byte by byte for tests. The constructor writes the magic and the
 * header; count must come next and the records after it, as `of` does. Nothing checks that the
 * count matches the records, and the single writers and the bytes are public, so a test can stop
 * early or write false values.
 */
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "map/country_data.h"

namespace tovrel::testing {

// Writes "countries.bin" bytes by the format's rules, filler included, so tests can build
// small files and break them on purpose.
struct CountryRecord {
    // Needs at least two characters: at() throws on fewer, and only the first two are written.
    std::string code;
    float lon = 0;
    float lat = 0;
    uint8_t flags = 0;
    std::vector<std::vector<std::pair<float, float>>> rings;  // (lon, lat) points
};

class CountryFile {
  public:
    explicit CountryFile(const std::string& header = "test") {
        for (const char c : std::string("TVMAP1")) byte(static_cast<uint8_t>(c));
        // The length has 16 bits, so a header must stay below 65536 bytes.
        u16(static_cast<uint16_t>(header.size()));
        for (const char c : header) byte(static_cast<uint8_t>(c));
    }

    CountryFile& count(uint16_t n) {
        u16(n);
        return *this;
    }
    CountryFile& record(const CountryRecord& r) {
        byte(static_cast<uint8_t>(r.code.at(0)));
        byte(static_cast<uint8_t>(r.code.at(1)));
        f32(r.lon);
        f32(r.lat);
        byte(r.flags);
        u16(static_cast<uint16_t>(r.rings.size()));
        for (const auto& ring : r.rings) {
            // Filler follows the count until the size of the whole file is a multiple of 4. A
            // count that ends at 27 gets one byte, and the points start at 28.
            u32(static_cast<uint32_t>(ring.size()));
            while (bytes.size() % 4 != 0) byte(0xEE);
            for (const auto& [lon, lat] : ring) {
                f32(lon);
                f32(lat);
            }
        }
        return *this;
    }
    // A whole file: the count, then the records.
    static std::vector<std::byte> of(const std::vector<CountryRecord>& records,
                                     const std::string& header = "test") {
        CountryFile file(header);
        file.count(static_cast<uint16_t>(records.size()));
        for (const CountryRecord& r : records) file.record(r);
        return file.bytes;
    }

    void byte(uint8_t value) { bytes.push_back(std::byte{value}); }
    void u16(uint16_t v) {
        // Low byte first: 0x1234 becomes 34 12.
        byte(static_cast<uint8_t>(v));
        byte(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) byte(static_cast<uint8_t>(v >> shift));
    }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }

    std::vector<std::byte> bytes;
};

// A square ring around (lon, lat), half a side of `r` degrees.
inline std::vector<std::pair<float, float>> square(float lon, float lat, float r) {
    // Four corners counterclockwise from the lower left; the first is not repeated at the end.
    return {{lon - r, lat - r}, {lon + r, lat - r}, {lon + r, lat + r}, {lon - r, lat + r}};
}

inline const char* shippedCountriesPath() { return TOVREL_SOURCE_DIR "/map/assets/countries.bin"; }

}  // namespace tovrel::testing
