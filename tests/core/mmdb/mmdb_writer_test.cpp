/*
 * Checks MmdbWriter mainly by building databases and reading them back with MmdbReader, so the two
 * must agree on tree layout, value encoding and metadata. The tests insert networks, then call
 * build, buildImage or writeFile and look addresses up in the result. Order of insertion matters,
 * since a later network replaces what an earlier one put in the same place. Further checks look at
 * the raw data section for repeated texts and at input that must be refused with
 * std::invalid_argument.
 */
#include "core/mmdb/mmdb_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "core/mmdb/mmdb_reader.h"
#include "tests/core/mmdb/mmdb_test_files.h"

namespace tovrel {
namespace {

using test::readerFor;

// Builds a record with five fields, where asn appears both as text and as a number: 15169 gives
// "AS15169" and 15169. Two calls with equal arguments give equal values, which the tests on
// merging and sharing rely on.
MmdbValue country(const std::string& code, const std::string& name, int64_t asn) {
    return MmdbMap{{"country_code", code},
                   {"country", name},
                   {"continent", "North America"},
                   {"asn", "AS" + std::to_string(asn)},
                   {"as_number", asn}};
}

TEST(MmdbWriter, RoundTripsThroughTheReader) {
    for (int ipVersion : {4, 6}) {
        for (int recordSize : {24, 28, 32}) {
            SCOPED_TRACE(std::to_string(ipVersion) + "/" + std::to_string(recordSize));
            MmdbWriter writer({.ipVersion = ipVersion,
                               .recordSize = recordSize,
                               .databaseType = "ipinfo_lite",
                               .description = {{"en", "Test"}},
                               .languages = {"en"},
                               .buildEpoch = 1700000000});
            writer.insert("8.8.8.0/24", country("US", "United States", 15169));
            writer.insert("8.0.0.0/8", country("US", "United States", 3356));
            // Without a slash the text stands for one address, a /32. Coming after the /8 it
            // replaces just that address and leaves the rest of the /8 in place.
            writer.insert("8.8.4.4", country("CA", "Canada", 1));  // a single address
            writer.insert("81.2.69.0/24", country("GB", "United Kingdom", 20712));
            writer.insert("81.2.0.0/16", country("DE", "Germany", 3320));  // replaces the /24
            if (ipVersion == 6) writer.insert("2a00:1450::/32", country("IE", "Ireland", 15169));
            MmdbReader reader = readerFor(writer.build());

            EXPECT_EQ(*reader.metadata().find("database_type"), MmdbValue("ipinfo_lite"));
            EXPECT_EQ(*reader.metadata().find("description"), MmdbValue(MmdbMap{{"en", "Test"}}));
            EXPECT_EQ(*reader.metadata().find("build_epoch"), MmdbValue(1700000000));
            EXPECT_EQ(reader.recordSize(), recordSize);
            EXPECT_EQ(reader.ipVersion(), ipVersion);
            struct Case {
                std::string address;
                std::optional<MmdbMatch> expected;
            };
            std::vector<Case> cases = {
                // The /8 replaced the /24; the single address later split the /8, so a match
                // reports the widest part of the /8 that holds the address and not 8.8.4.4.
                {"8.8.8.8", MmdbMatch{country("US", "United States", 3356), 21}},
                {"8.8.4.4", MmdbMatch{country("CA", "Canada", 1), 32}},
                {"8.8.4.5", MmdbMatch{country("US", "United States", 3356), 32}},
                {"8.200.0.1", MmdbMatch{country("US", "United States", 3356), 9}},
                {"81.2.69.160", MmdbMatch{country("DE", "Germany", 3320), 16}},
                {"9.0.0.1", std::nullopt},
            };
            if (ipVersion == 6) {
                cases.push_back(
                    {"2a00:1450:4001::1", MmdbMatch{country("IE", "Ireland", 15169), 32}});
                cases.push_back({"::ffff:8.8.4.4", std::nullopt});  // no alias asked for
            }
            for (const Case& c : cases) {
                SCOPED_TRACE(c.address);
                EXPECT_EQ(reader.lookupWithPrefix(c.address), c.expected);
            }
        }
    }
}

TEST(MmdbWriter, KeepsEveryValueType) {
    // Covers the edges of the encodings: the lowest int32, an unsigned that needs all 64 bits, one
    // that needs more than 64, empty containers inside a list, and a text of 70000 bytes, which is
    // beyond 65821 and so needs the format's longest size field.
    MmdbValue value = MmdbMap{
        {"text", "h\u00e9llo"},
        {"negative", -5},
        {"lowest", int64_t{INT32_MIN}},
        {"zero", 0},
        {"large", int64_t{1} << 40},
        {"big", MmdbBigUnsigned{0, UINT64_MAX}},
        {"huge", MmdbBigUnsigned{3, 4}},
        {"double", -0.25},
        {"yes", true},
        {"no", false},
        {"bytes", MmdbBytes{0, 255, 7}},
        {"list", MmdbList{1, "two", MmdbList{}, MmdbMap{}}},
        {"long", std::string(70000, 'x')},
    };
    MmdbWriter writer({.ipVersion = 6, .recordSize = 32});
    writer.insert("::/0", value);
    MmdbReader reader = readerFor(writer.build());
    EXPECT_EQ(reader.lookup("1.2.3.4"), value);
    EXPECT_EQ(reader.lookup("ffff::"), value);
}

// The 10.x networks share one value; the 11.x networks differ in their number, 7000 to 7049, but
// share the other texts. At i = 18 the 11.x value equals the 10.x one, so even "AS7018" may be
// stored only once.
TEST(MmdbWriter, StoresEqualValuesAndTextsOnce) {
    MmdbWriter writer({.ipVersion = 4, .recordSize = 24});
    for (int i = 0; i < 50; ++i) {
        writer.insert("10." + std::to_string(i) + ".0.0/16", country("US", "United States", 7018));
        writer.insert("11." + std::to_string(i) + ".0.0/16",
                      country("US", "United States", 7000 + i));
    }
    MmdbImage image = writer.buildImage();
    auto occurrences = [&](const std::string& text) {
        int count = 0;
        auto it = image.dataSection.begin();
        while ((it = std::search(it, image.dataSection.end(), text.begin(), text.end())) !=
               image.dataSection.end()) {
            ++count;
            // Moves on by one byte and not by the length of the text, so overlapping occurrences
            // would be counted as well.
            ++it;
        }
        return count;
    };
    EXPECT_EQ(occurrences("United States"), 1);
    // The key "country" would be a poor choice here, as it is also found inside "country_code".
    EXPECT_EQ(occurrences("country_code"), 1);
    EXPECT_EQ(occurrences("AS7018"), 1);
    MmdbReader reader = readerFor(image.bytes());
    EXPECT_EQ(reader.lookup("11.7.1.1"), country("US", "United States", 7007));
    EXPECT_EQ(reader.lookup("10.49.1.1"), country("US", "United States", 7018));
}

TEST(MmdbWriter, AliasesIpv4IntoTheIpv6Tree) {
    MmdbWriter writer({.ipVersion = 6, .recordSize = 28, .aliasIpv4 = true});
    writer.insert("1.2.3.0/24", "net");
    writer.insert("2001:db8::/32", "doc");
    MmdbReader reader = readerFor(writer.build());
    EXPECT_EQ(reader.lookupWithPrefix("1.2.3.4"), (MmdbMatch{"net", 24}));
    EXPECT_EQ(reader.lookupWithPrefix("::ffff:1.2.3.4"), (MmdbMatch{"net", 120}));
    EXPECT_EQ(reader.lookupWithPrefix("2002:102:304::1"), (MmdbMatch{"net", 40}));
    EXPECT_EQ(reader.lookupWithPrefix("2001:db8::1"), (MmdbMatch{"doc", 32}));
}

TEST(MmdbWriter, RefusesInvalidInput) {
    EXPECT_THROW(MmdbWriter({.ipVersion = 5}), std::invalid_argument);
    EXPECT_THROW(MmdbWriter({.recordSize = 20}), std::invalid_argument);
    // Aliases lead from IPv6 prefixes to the IPv4 part, so they make no sense in a tree that is
    // only 32 bits deep.
    EXPECT_THROW(MmdbWriter({.ipVersion = 4, .aliasIpv4 = true}), std::invalid_argument);
    MmdbWriter writer({.ipVersion = 4, .recordSize = 24});
    // In turn: a prefix beyond 32, an empty prefix, an address with three parts, an IPv6 network
    // for an IPv4 tree, and characters after the number.
    for (const char* network : {"1.2.3.0/33", "1.2.3.0/", "1.2.3/24", "::/0", "1.2.3.0/2x"}) {
        SCOPED_TRACE(network);
        EXPECT_THROW(writer.insert(network, "x"), std::invalid_argument);
    }
    // The two bytes are an overlong form of U+0000, which is not valid UTF-8.
    EXPECT_THROW(writer.insert("1.0.0.0/8", "\xC0\x80"), std::invalid_argument);
    // The only signed integer type of the format is int32, so a negative number below its range
    // cannot be stored.
    EXPECT_THROW(writer.insert("1.0.0.0/8", int64_t{INT32_MIN} - 1), std::invalid_argument);
}

TEST(MmdbWriter, WritesAFileTheReaderOpens) {
    MmdbWriter writer({.ipVersion = 4, .recordSize = 24});
    writer.insert("192.0.2.0/24", "doc");
    // Creates an empty file first, so writeFile has to replace a file that already exists.
    // Afterwards no sibling ending in .tmp may remain.
    std::filesystem::path path = test::writeTempFile("written.mmdb", {});
    writer.writeFile(path.string());
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    MmdbReader reader{PagedFileSource(path.string())};
    EXPECT_EQ(reader.lookup("192.0.2.1"), MmdbValue("doc"));
}

}  // namespace
}  // namespace tovrel
