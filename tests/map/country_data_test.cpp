/*
 * Checks how country shapes files are decoded. Most tests build a small file with CountryFile,
 * decode it and compare rings, boxes, flags and lookups; others damage the bytes and expect
 * FormatError for a bad magic and std::out_of_range for data that ends too soon. Rings may point
 * straight into the caller's bytes, so some tests compare addresses as well as values. The last
 * test loads the shipped file and holds it against the country name table.
 */
#include "map/country_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "core/base/format_error.h"
#include "core/dimensions/country_names.h"
#include "tests/map/country_file.h"

namespace tovrel {
namespace {

using testing::CountryFile;
using testing::CountryRecord;
using testing::square;

// Meaningful only when the pointer lies inside these bytes, that is, when the ring was decoded in
// place.
std::size_t offsetIn(const std::vector<std::byte>& bytes, const float* p) {
    return static_cast<std::size_t>(reinterpret_cast<const std::byte*>(p) - bytes.data());
}

TEST(CountryData, FirstRingIsAlignedAndLaterRingsFollowWithoutFiller) {
    // The part before the filler is 27 bytes plus the header, so these lengths cover each possible
    // filler: 27 needs one byte to reach 28, 28 none, 29 three, 30 two and 31 one.
    for (const std::string header : {"", "a", "ab", "abc", "abcd"}) {
        SCOPED_TRACE("header length " + std::to_string(header.size()));
        auto owned = std::make_shared<std::vector<std::byte>>(CountryFile::of(
            {{"DE", 10, 51, 0, {square(10, 51, 2), {{1, 2}, {3, 4}, {5, 6}}}}}, header));
        const CountryData data = CountryData::decode(owned, *owned);
        const Country& de = data.countries().at(0);
        ASSERT_EQ(de.rings.size(), 2u);
        // Code 2, anchor 8, flags 1, ring count 2, point count 4 after the 10 + L header.
        const std::size_t countEnd = 10 + header.size() + 13 + 4;
        const std::size_t first = offsetIn(*owned, de.rings[0].data());
        EXPECT_EQ(first % 4, 0u);
        EXPECT_GE(first, countEnd);
        EXPECT_LT(first, countEnd + 4);
        // Four points of 8 bytes end on a multiple of 4, and the next count takes 4 more bytes, so
        // no filler follows. With the first ring at 28, the second starts at 28 + 32 + 4 = 64.
        EXPECT_EQ(offsetIn(*owned, de.rings[1].data()), first + 4 * 8 + 4);  // just its count
        EXPECT_EQ(std::vector<float>(de.rings[1].begin(), de.rings[1].end()),
                  (std::vector<float>{1, 2, 3, 4, 5, 6}));
        // The square of 2 degrees around (10, 51) starts at its lower left corner, longitude
        // before latitude.
        EXPECT_EQ(de.rings[0][0], 8);
        EXPECT_EQ(de.rings[0][1], 49);
    }
}

TEST(CountryData, DecodesRecordsBoxesFlagsAndDuplicates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0xFE sets every flag bit except bit 0, while 0x03 sets bit 0 and one more. LU appears twice,
    // with different anchors, to show which record a lookup finds.
    const CountryData data = CountryData::decode(CountryFile::of({
        {"FR", 2, 46, 0xFE, {square(2, 46, 4)}},
        {"LU", 6, 49.5f, 0x03, {}},
        {"NZ", 174, -41, 0, {{{nan, -40}, {175, nan}, {172, -44}}}},
        {"LU", 7, 50, 1, {}},
    }));
    ASSERT_EQ(data.countries().size(), 4u);
    const Country& fr = data.countries()[0];
    EXPECT_FALSE(fr.isSmall);  // only bit 0 counts
    EXPECT_EQ(fr.anchorLon, 2);
    EXPECT_EQ(fr.anchorLat, 46);
    EXPECT_EQ(std::tie(fr.minLon, fr.maxLon, fr.minLat, fr.maxLat),
              std::make_tuple(-2.0, 6.0, 42.0, 50.0));

    const Country& lu = data.countries()[1];
    EXPECT_TRUE(lu.isSmall);
    EXPECT_TRUE(lu.rings.empty());
    // Without rings the box shrinks to the anchor point.
    EXPECT_EQ(std::tie(lu.minLon, lu.maxLon, lu.minLat, lu.maxLat),
              std::make_tuple(6.0, 6.0, 49.5, 49.5));

    // NaN coordinates never move the box; the anchor is inside it even off the outline.
    const Country& nz = data.countries()[2];
    // The other half of a point with a NaN still counts: -40 comes from the point without a
    // longitude and 175 from the one without a latitude.
    EXPECT_EQ(std::tie(nz.minLon, nz.maxLon, nz.minLat, nz.maxLat),
              std::make_tuple(172.0, 175.0, -44.0, -40.0));

    // The later of two records with the same code wins. The pair is latitude first, the reverse of
    // the order in the file.
    EXPECT_EQ(data.anchor("LU"), std::make_pair(50.0, 7.0));
    EXPECT_EQ(data.byCode("LU"), &data.countries()[3]);
    for (const char* absent : {"LOCAL", "??", "DE", ""})
        EXPECT_FALSE(data.anchor(absent)) << absent;
}

TEST(CountryData, BytesAtAnOddAddressAreCopiedAndDecodeTheSame) {
    const std::vector<std::byte> file =
        CountryFile::of({{"DE", 10, 51, 0, {square(10, 51, 2)}}}, "odd");
    // The filler aligns the floats relative to the start of the file. Starting the file one byte
    // into the buffer therefore misaligns every float in it.
    auto shifted = std::make_shared<std::vector<std::byte>>(file.size() + 1);
    std::memcpy(shifted->data() + 1, file.data(), file.size());
    const std::span<const std::byte> view(shifted->data() + 1, file.size());

    const CountryData data = CountryData::decode(shifted, view);
    const auto ring = data.countries().at(0).rings.at(0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ring.data()) % alignof(float), 0u);
    const auto* begin = shifted->data();
    const auto* at = reinterpret_cast<const std::byte*>(ring.data());
    // The aligned ring must lie outside the shifted buffer, which shows that it is a copy.
    EXPECT_FALSE(at >= begin && at < begin + shifted->size()) << "used in place unaligned";
    EXPECT_EQ(std::vector<float>(ring.begin(), ring.end()),
              (std::vector<float>{8, 49, 12, 49, 12, 53, 8, 53}));
}

TEST(CountryData, WrongMagicFailsWithItsMessage) {
    const std::vector<std::byte> good = CountryFile::of({{"DE", 10, 51, 0, {}}});
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("byte " + std::to_string(i));
        std::vector<std::byte> bad = good;
        // Flips one bit of one magic byte at a time, for example 'T' to 't', so a comparison that
        // skips a byte or ignores case is caught.
        bad[i] ^= std::byte{0x20};
        try {
            CountryData::decode(bad);
            ADD_FAILURE() << "decoded";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "not a countries.bin file");
        }
    }
    // Empty input counts as a wrong magic, not as a range error.
    EXPECT_THROW(CountryData::decode(std::vector<std::byte>{}), FormatError);
}

TEST(CountryData, EveryTruncationFailsAsAWhole) {
    // The last record has no rings, so the file ends with its ring count. No byte at the end is
    // optional, and each shorter length really lacks something.
    const std::vector<std::byte> good = CountryFile::of(
        {{"DE", 10, 51, 0, {square(10, 51, 2), square(9, 54, 1)}}, {"FR", 2, 46, 1, {}}}, "xyz");
    ASSERT_NO_THROW(CountryData::decode(good));
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE("first " + std::to_string(size) + " bytes");
        std::vector<std::byte> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        // Fewer than 6 bytes cannot hold the magic. From 6 on the magic is accepted, and the
        // decoder runs out of bytes later.
        if (size < 6) {
            EXPECT_THROW(CountryData::decode(cut), FormatError);
        } else {
            EXPECT_THROW(CountryData::decode(cut), std::out_of_range);
        }
    }
}

TEST(CountryData, CountsPastTheEndFailBeforeAllocating) {
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
    };
    std::vector<Case> cases;
    {
        CountryFile f;
        // Announces three records but writes one, so decoding fails at the second.
        f.count(3).record({"DE", 10, 51, 0, {}});
        cases.push_back({"country count", f.bytes});
    }
    {
        CountryFile f;
        f.count(0xFFFF);
        cases.push_back({"huge country count", f.bytes});
    }
    {
        CountryFile f;
        f.count(1);
        f.byte('D'), f.byte('E'), f.f32(10), f.f32(51), f.byte(0), f.u16(0xFFFF);
        cases.push_back({"ring count", f.bytes});
    }
    {
        CountryFile f;
        f.count(1);
        // A point takes 8 bytes, so this count asks for about 34 GB.
        f.byte('D'), f.byte('E'), f.f32(10), f.f32(51), f.byte(0), f.u16(1), f.u32(0xFFFFFFFF);
        cases.push_back({"point count", f.bytes});
    }
    {
        CountryFile f;
        f.count(1);
        // Two points need 16 bytes after the filler; only 12 are written.
        f.byte('D'), f.byte('E'), f.f32(10), f.f32(51), f.byte(0), f.u16(1), f.u32(2);
        while (f.bytes.size() % 4 != 0) f.byte(0);
        f.f32(1), f.f32(2), f.f32(3);  // one float short
        cases.push_back({"points", f.bytes});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact type matters: reserving memory for the false count first could end in
        // std::bad_alloc, which this check does not accept.
        EXPECT_THROW(CountryData::decode(c.bytes), std::out_of_range);
    }
}

TEST(CountryData, BytesAfterTheLastRecordAreIgnored) {
    std::vector<std::byte> bytes = CountryFile::of({{"DE", 10, 51, 0, {}}});
    bytes.insert(bytes.end(), 7, std::byte{0xAB});
    EXPECT_EQ(CountryData::decode(bytes).countries().size(), 1u);
}

// Even-odd over every ring of the country, so a hole counts as outside.
bool insideOutline(const Country& country, double lon, double lat) {
    bool inside = false;
    for (const auto ring : country.rings) {
        const std::size_t n = ring.size() / 2;
        // j trails i by one and starts at the last point, so the edge that closes the ring is
        // tested too. For an empty ring the loop does not run, and the wrapped value of j is never
        // used.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = ring[2 * i], yi = ring[2 * i + 1];
            const double xj = ring[2 * j], yj = ring[2 * j + 1];
            // The first condition picks edges with one end above the latitude and one not, so the
            // division never meets yi == yj. For (10, 51) in a square from 8 to 12, the right edge
            // at 12 flips the result and the left edge at 8 does not: inside.
            if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi) {
                inside = !inside;
            }
        }
    }
    return inside;
}

TEST(CountryDataAsset, CoversTheNameTableWithAnchorsInsideTheirOutlines) {
    const char* path = testing::shippedCountriesPath();
    EXPECT_LT(std::filesystem::file_size(path), 1'000'000u);
    const CountryData data = CountryData::loadFile(path);

    for (const CountryNameEntry& entry : countryNameTable()) {
        // These two entries of the name table are exempt from needing a record.
        if (entry.code == "LOCAL" || entry.code == "??") continue;
        EXPECT_TRUE(data.anchor(entry.code)) << entry.code << " has no record";
    }
    int withOutline = 0;
    for (const Country& country : data.countries()) {
        // A country without rings must at least be marked small, or it would have nothing to show.
        if (country.rings.empty()) {
            EXPECT_TRUE(country.isSmall) << country.code << " has neither outline nor dot";
            continue;
        }
        ++withOutline;
        EXPECT_TRUE(insideOutline(country, country.anchorLon, country.anchorLat))
            << country.code << " anchor (" << country.anchorLat << ", " << country.anchorLon
            << ") lies outside its outline";
    }
    // Without this minimum, a file that had lost its rings but marked each country small would
    // pass the loop above.
    EXPECT_GT(withOutline, 240);

    for (const char* tiny : {"LU", "SG", "MC", "MT", "VA"}) {
        EXPECT_TRUE(data.byCode(tiny)->isSmall) << tiny;
    }
    for (const char* large : {"DE", "US", "FR", "BR", "RU", "NO"}) {
        EXPECT_FALSE(data.byCode(large)->isSmall) << large;
    }
}

}  // namespace
}  // namespace tovrel
