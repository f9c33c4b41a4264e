/*
 * Decodes a binary file of country outlines into records whose coordinates stay in the file's own
 * buffer. Loading reads the file into a vector, which moves into shared ownership before the main
 * decode walks it with a cursor: magic, a skipped header, a record count, then the records.
 * Alignment is settled before parsing, because the outlines are handed out as float spans into
 * that buffer. Counts are compared with the bytes left before memory is reserved for them, so a
 * damaged file throws instead of causing a large allocation. The code index is built last, once
 * the positions of the records are final.
 */
#include "map/country_data.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "core/base/format_error.h"

namespace tovrel {
namespace {

static_assert(std::endian::native == std::endian::little,
              "coordinate blocks are read in place as little-endian floats");

constexpr std::string_view kMagic = "TVMAP1";
// Code, anchor, flags and ring count: the fixed part of a record.
constexpr std::size_t kRecordHeaderSize = 2 + 4 + 4 + 1 + 2;

[[noreturn]] void throwTruncated() {
    throw std::out_of_range("countries.bin ends inside a country record");
}

// Reads little-endian numbers, checking every length against the bytes left before use.
class Cursor {
  public:
    explicit Cursor(std::span<const std::byte> bytes) : m_bytes(bytes) {}

    std::size_t position() const { return m_position; }
    // Cannot wrap below zero: the position moves forward only after the same number of bytes was
    // found to be left.
    std::size_t remaining() const { return m_bytes.size() - m_position; }

    void skip(std::size_t count) {
        need(count);
        m_position += count;
    }
    uint8_t u8() {
        need(1);
        return std::to_integer<uint8_t>(m_bytes[m_position++]);
    }
    uint16_t u16() {
        // The low byte is read in its own statement because C++ does not fix the order in which
        // the two operands of | are evaluated.
        const uint16_t low = u8();
        return static_cast<uint16_t>(low | (u8() << 8));
    }
    uint32_t u32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= uint32_t{u8()} << shift;
        return value;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    // count floats in place; the caller has aligned the position.
    std::span<const float> floats(std::size_t count) {
        // Dividing the bytes left, rather than multiplying count by four, keeps a huge count from
        // overflowing and passing the check.
        if (count > remaining() / sizeof(float)) throwTruncated();
        const auto* start = reinterpret_cast<const float*>(m_bytes.data() + m_position);
        m_position += count * sizeof(float);
        return {start, count};
    }

  private:
    void need(std::size_t count) const {
        if (count > remaining()) throwTruncated();
    }

    std::span<const std::byte> m_bytes;
    std::size_t m_position = 0;
};

void widen(Country& country, float lon, float lat) {
    // Plain comparisons: a NaN coordinate never moves the box.
    if (lon < country.minLon) country.minLon = lon;
    if (lon > country.maxLon) country.maxLon = lon;
    if (lat < country.minLat) country.minLat = lat;
    if (lat > country.maxLat) country.maxLat = lat;
}

Country readCountry(Cursor& in) {
    // Covers the 13 fixed bytes; the ring count and the ring data are checked separately below.
    if (in.remaining() < kRecordHeaderSize) throwTruncated();
    Country country;
    const char first = static_cast<char>(in.u8());
    const char second = static_cast<char>(in.u8());
    country.code = {first, second};
    country.anchorLon = in.f32();
    country.anchorLat = in.f32();
    country.isSmall = (in.u8() & 1) != 0;
    const uint16_t ringCount = in.u16();
    // Each ring needs at least its point count: refuse before reserving.
    if (ringCount > in.remaining() / 4) throwTruncated();
    country.minLon = country.maxLon = country.anchorLon;
    country.minLat = country.maxLat = country.anchorLat;
    country.rings.reserve(ringCount);
    for (uint16_t r = 0; r < ringCount; ++r) {
        const uint32_t pointCount = in.u32();
        // Pads to a multiple of four counted from the start of the file: position 21 skips 3
        // bytes, position 24 skips none. This yields aligned floats only because decode has made
        // sure that the buffer itself starts aligned.
        in.skip((4 - in.position() % 4) % 4);
        const std::span<const float> ring = in.floats(std::size_t{pointCount} * 2);
        // The span holds two floats per point, so its size is even and ring[i + 1] exists.
        for (std::size_t i = 0; i < ring.size(); i += 2) widen(country, ring[i], ring[i + 1]);
        country.rings.push_back(ring);
    }
    return country;
}

}  // namespace

CountryData CountryData::decode(std::shared_ptr<const void> owner,
                                std::span<const std::byte> bytes) {
    // The copy goes through the vector overload, which calls back here with an aligned block, so
    // this happens at most once. The given owner is dropped then, as nothing refers to its bytes
    // any more.
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(float) != 0) {
        return decode(std::vector<std::byte>(bytes.begin(), bytes.end()));
    }
    // The size is tested first so that memcmp never reads past a file shorter than the magic.
    if (bytes.size() < kMagic.size() ||
        std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
        throw FormatError("not a countries.bin file");
    }
    Cursor in(bytes);
    in.skip(kMagic.size());
    const uint16_t headerLength = in.u16();
    in.skip(headerLength);
    const uint16_t count = in.u16();
    // A record takes at least 13 bytes, so 130 bytes left allow a count of 10 at most; a larger
    // one is refused before the reserve.
    if (count > in.remaining() / kRecordHeaderSize) throwTruncated();

    CountryData data;
    data.m_owner = std::move(owner);
    data.m_countries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) data.m_countries.push_back(readCountry(in));
    for (std::size_t i = 0; i < data.m_countries.size(); ++i) {
        // Stores indices rather than pointers, so the map stays right when the CountryData is
        // copied or moved.
        data.m_byCode.insert_or_assign(data.m_countries[i].code, i);
    }
    return data;
}

CountryData CountryData::decode(std::vector<std::byte> bytes) {
    // Heap blocks are aligned for any scalar, so the floats can be used in place.
    auto owner = std::make_shared<const std::vector<std::byte>>(std::move(bytes));
    const std::span<const std::byte> view(*owner);
    return decode(owner, view);
}

CountryData CountryData::loadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // A failed tellg gives -1, which would turn into an enormous size in the cast below.
    if (size < 0) throw std::runtime_error("cannot read " + path);
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    // Reading fewer bytes than the measured size also counts as failure, so a partly filled buffer
    // is never decoded.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw std::runtime_error("cannot read " + path);
    }
    return decode(std::move(bytes));
}

const Country* CountryData::byCode(std::string_view code) const {
    const auto found = m_byCode.find(std::string(code));
    // The pointer leads into m_countries and must not outlive this CountryData.
    return found == m_byCode.end() ? nullptr : &m_countries[found->second];
}

std::optional<std::pair<double, double>> CountryData::anchor(std::string_view code) const {
    const Country* country = byCode(code);
    if (country == nullptr) return std::nullopt;
    return std::pair{country->anchorLat, country->anchorLon};
}

}  // namespace tovrel
