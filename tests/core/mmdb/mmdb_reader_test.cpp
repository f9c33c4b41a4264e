/*
 * Checks what MmdbReader finds, how it decodes values and what it refuses. Databases come either
 * from the mmdb test data on disk, through openTestDatabase, or from MmdbWriter images kept in
 * memory, some of them altered by hand before readerFor opens them. The source-data test turns
 * listed networks into SourceNetwork ranges in the tree's own address form, works out which record
 * should win at both ends, and lets differenceFromJson compare it with the match. Prefix lengths
 * follow the form of the query: dotted text counts within 32 bits, IPv6 text within 128, so the
 * same tree entry can be expected as 24 and as 120.
 */
#include "core/mmdb/mmdb_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/base/format_error.h"
#include "core/mmdb/mmdb_writer.h"
#include "tests/core/mmdb/mmdb_test_files.h"
#include "tests/support/test_data.h"

namespace tovrel {
namespace {

using test::readerFor;

MmdbReader openTestDatabase(const std::filesystem::path& mmdb, const std::string& name) {
    return MmdbReader(PagedFileSource((mmdb / "test-data" / name).string()));
}

// Empty when value holds what the JSON says; otherwise where and how they differ.
std::string differenceFromJson(const MmdbValue& value, const nlohmann::json& json,
                               const std::string& path = "") {
    auto differs = [&](const std::string& what) { return path + ": " + what; };
    // The JSON type decides which kind of value is accepted. Containers recurse with path extended
    // by the key or index, and the first difference found ends the walk, so a failure names one
    // exact place such as "/city/names/en: text differs".
    switch (json.type()) {
        case nlohmann::json::value_t::object: {
            const MmdbMap* map = value.asMap();
            if (!map) return differs("not a map");
            // With equal sizes, finding each JSON key in the map also proves that the map holds no
            // extra keys.
            if (map->size() != json.size()) return differs("map size differs");
            for (const auto& [key, member] : json.items()) {
                const MmdbValue* found = map->find(key);
                if (!found) return differs("no key " + key);
                std::string inner = differenceFromJson(*found, member, path + "/" + key);
                if (!inner.empty()) return inner;
            }
            return "";
        }
        case nlohmann::json::value_t::array: {
            const MmdbList* list = value.asList();
            if (!list || list->size() != json.size()) return differs("not a list of that size");
            for (size_t i = 0; i < list->size(); ++i) {
                std::string inner =
                    differenceFromJson((*list)[i], json[i], path + "/" + std::to_string(i));
                if (!inner.empty()) return inner;
            }
            return "";
        }
        case nlohmann::json::value_t::string:
            return value.asText() && *value.asText() == json.get<std::string>()
                       ? ""
                       : differs("text differs");
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() && *value.get<bool>() == json.get<bool>()
                       ? ""
                       : differs("boolean differs");
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: {
            // A whole number in JSON may be stored as a plain integer, a big unsigned or a double,
            // so the three are tried in turn and the one that is held is compared in its own type.
            if (const int64_t* i = value.asInt()) {
                // The sign is tested before the cast because -1 cast to uint64_t becomes 2^64 - 1
                // and could then equal a large unsigned JSON number.
                return json.is_number_unsigned()
                           ? (*i >= 0 && static_cast<uint64_t>(*i) == json.get<uint64_t>()
                                  ? ""
                                  : differs("integer differs"))
                           : (*i == json.get<int64_t>() ? "" : differs("integer differs"));
            }
            // Compared as decimal text, since the value may need more than 64 bits; dump() of a
            // JSON integer gives just its digits.
            if (const auto* big = value.get<MmdbBigUnsigned>()) {
                return big->toString() == json.dump() ? "" : differs("big integer differs");
            }
            if (const double* d = value.get<double>()) {
                return *d == json.get<double>() ? "" : differs("number differs");
            }
            return differs("not a number");
        }
        case nlohmann::json::value_t::number_float: {
            const double* d = value.get<double>();
            // The tolerance is relative above 1 and absolute below it. For 1.1 it is 1.1e-6, while
            // the nearest single-precision value is off by only about 2.4e-8; for 0 it stays 1e-6
            // instead of shrinking to nothing.
            double expected = json.get<double>();
            // Floats are stored in single precision.
            return d && std::abs(*d - expected) <= 1e-6 * std::max(1.0, std::abs(expected))
                       ? ""
                       : differs("double differs");
        }
        default:
            return differs("unexpected JSON type");
    }
}

// One network of the source data, stated in the coordinates of the database's tree so that
// networks can be compared with each other byte by byte. record is not owned: it points into the
// parsed JSON, which must outlive this object.
struct SourceNetwork {
    std::string text;
    IpAddress first;  // in the database's tree: IPv4 under ::/96 in an IPv6 tree
    IpAddress last;
    int bits = 0;    // prefix length in the tree
    int prefix = 0;  // as written
    const nlohmann::json* record = nullptr;

    // Compares the whole bytes of the prefix first, then the leftover bits under a mask. For a
    // /20, whole is 2 and the mask is 0xFF << 4 cut to 8 bits, 0xF0, so the upper half of the
    // third byte decides. Both addresses must be in the same tree form, as their sizes are not
    // compared.
    bool contains(const IpAddress& address) const {
        auto whole = static_cast<size_t>(bits / 8);
        if (std::memcmp(first.bytes.data(), address.bytes.data(), whole) != 0) return false;
        // Returning here also keeps a full-length network, where whole equals the address length,
        // from reading a byte beyond the address.
        if (bits % 8 == 0) return true;
        auto mask = static_cast<uint8_t>(0xFF << (8 - bits % 8));
        return (first.bytes[whole] & mask) == (address.bytes[whole] & mask);
    }
};

SourceNetwork sourceNetwork(const std::string& text, const nlohmann::json& record, int ipVersion) {
    SourceNetwork network;
    network.text = text;
    network.record = &record;
    size_t slash = text.find('/');
    std::optional<IpAddress> address = parseIpAddress(text.substr(0, slash));
    EXPECT_TRUE(address.has_value()) << text;
    network.prefix = std::stoi(text.substr(slash + 1));
    network.first = *address;
    network.bits = network.prefix;
    if (address->isV4() && ipVersion == 6) {
        // Starting from an empty address clears the twelve leading bytes, and size 16 makes both
        // the loop below and the later lookups treat it as a 128-bit address, so matches report
        // their prefix in tree terms like bits.
        network.first = IpAddress{};
        network.first.size = 16;
        std::copy_n(address->bytes.begin(), 4, network.first.bytes.begin() + 12);
        network.bits += 96;
    }
    network.last = network.first;
    for (int i = network.bits; i < network.first.size * 8; ++i) {
        network.last.bytes[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(1 << (7 - i % 8));
    }
    return network;
}

// Used for failure messages. IPv6 is written as eight groups without shortening zeros, at most 39
// characters, which fits the buffer.
std::string addressText(const IpAddress& address) {
    char text[64];
    const auto& b = address.bytes;
    if (address.isV4()) {
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    } else {
        std::snprintf(text, sizeof text, "%x:%x:%x:%x:%x:%x:%x:%x", b[0] << 8 | b[1],
                      b[2] << 8 | b[3], b[4] << 8 | b[5], b[6] << 8 | b[7], b[8] << 8 | b[9],
                      b[10] << 8 | b[11], b[12] << 8 | b[13], b[14] << 8 | b[15]);
    }
    return text;
}

// Looks up the first and last address of each listed network and compares the answer with the
// record that the order of the source list says should be there.
TEST(MmdbReader, AnswersWhatTheSourceDataSays) {
    TOVREL_REQUIRE_TEST_DATA(mmdb, "mmdb");
    int databases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mmdb / "source-data")) {
        std::filesystem::path database =
            mmdb / "test-data" / (entry.path().stem().string() + ".mmdb");
        // Not each source file need have a database of the same stem; those without one are passed
        // over and not counted.
        if (!std::filesystem::exists(database)) continue;
        SCOPED_TRACE(database.filename().string());
        ++databases;
        MmdbReader reader{PagedFileSource(database.string())};
        // The networks below keep pointers to records inside source, so source has to stay alive
        // and unchanged while they are used.
        nlohmann::json source = nlohmann::json::parse(std::ifstream(entry.path()));
        std::vector<SourceNetwork> networks;
        for (const auto& item : source) {
            for (const auto& [text, record] : item.items()) {
                networks.push_back(sourceNetwork(text, record, reader.ipVersion()));
            }
        }
        // A later network replaces an earlier one where they overlap, and the writer merged
        // neighbours with equal records, so a match may be wider than the listed network.
        for (size_t n = 0; n < networks.size(); ++n) {
            const SourceNetwork& network = networks[n];
            SCOPED_TRACE(network.text);
            bool overlapped = false;
            size_t winnerFirst = n;
            size_t winnerLast = n;
            for (size_t other = 0; other < networks.size(); ++other) {
                if (other == n) continue;
                const SourceNetwork& o = networks[other];
                bool holdsFirst = o.contains(network.first);
                bool holdsLast = o.contains(network.last);
                // Two prefixes are either nested or apart, so they overlap exactly when one holds
                // the other's first address. Unlike the winner, this counts earlier networks as
                // well.
                overlapped = overlapped || holdsFirst || holdsLast || network.contains(o.first);
                if (other > n && holdsFirst) winnerFirst = other;
                if (other > n && holdsLast) winnerLast = other;
            }
            for (auto [address, winner] :
                 {std::pair{network.first, winnerFirst}, std::pair{network.last, winnerLast}}) {
                std::optional<MmdbMatch> match = reader.lookupWithPrefix(address);
                ASSERT_TRUE(match.has_value()) << addressText(address);
                EXPECT_EQ(differenceFromJson(match->value, *networks[winner].record), "")
                    << addressText(address);
                // A network inside this one splits it into narrower parts, which makes a longer
                // prefix correct there. Only a network that overlaps no other is sure to be
                // matched at its own length or wider.
                if (!overlapped) {
                    EXPECT_LE(match->prefixLength, network.bits);
                }
            }
        }
    }
    // Without a floor the test would pass after comparing nothing, for example if no source name
    // matched a database name.
    EXPECT_GE(databases, 15);
}

// One query and its outcome. An empty ip means that no record is expected, and prefix is then not
// looked at.
struct Expected {
    std::string address;
    std::optional<std::string> ip;  // the "ip" field of the matched record
    int prefix = 0;
};

TEST(MmdbReader, GeneratedDatabasesForEveryRecordSize) {
    TOVREL_REQUIRE_TEST_DATA(mmdb, "mmdb");
    const std::vector<Expected> ipv4 = {
        {"1.1.1.1", "1.1.1.1", 32},    {"1.1.1.3", "1.1.1.2", 31},     {"1.1.1.7", "1.1.1.4", 30},
        {"1.1.1.15", "1.1.1.8", 29},   {"1.1.1.16", "1.1.1.16", 28},   {"1.1.1.32", "1.1.1.32", 32},
        {"1.1.1.33", std::nullopt, 0}, {"255.0.0.1", std::nullopt, 0},
    };
    // ::2:0:4f with its low four bits cleared is ::2:0:40, hence /124; ::2:0:57 loses three bits
    // to give ::2:0:50, hence /125.
    const std::vector<Expected> ipv6 = {
        {"::1:ffff:ffff", "::1:ffff:ffff", 128}, {"::2:0:1", "::2:0:0", 122},
        {"::2:0:4f", "::2:0:40", 124},           {"::2:0:57", "::2:0:50", 125},
        {"::2:0:59", "::2:0:58", 127},           {"::2:0:5a", std::nullopt, 0},
    };
    const std::vector<Expected> mixed = {
        {"1.1.1.1", "::1.1.1.1", 32},
        {"1.1.1.3", "::1.1.1.2", 31},
        {"::1.1.1.1", "::1.1.1.1", 128},
        {"::ffff:1.1.1.1", "::1.1.1.1", 128},  // IPv4-mapped alias
        {"2002:101:101::", "::1.1.1.1", 48},   // 6to4 alias
        {"::1:ffff:ffff", "::1:ffff:ffff", 128},
        {"1.1.1.33", std::nullopt, 0},
    };
    struct Case {
        std::string kind;
        int ipVersion;
        const std::vector<Expected>* expected;
    };
    for (const Case& c :
         {Case{"ipv4", 4, &ipv4}, Case{"ipv6", 6, &ipv6}, Case{"mixed", 6, &mixed}}) {
        // The record size changes only how tree nodes are packed, so the same expectations must
        // hold for the three sizes.
        for (int recordSize : {24, 28, 32}) {
            std::string name =
                "MaxMind-DB-test-" + c.kind + "-" + std::to_string(recordSize) + ".mmdb";
            SCOPED_TRACE(name);
            MmdbReader reader = openTestDatabase(mmdb, name);
            EXPECT_EQ(reader.recordSize(), recordSize);
            EXPECT_EQ(reader.ipVersion(), c.ipVersion);
            EXPECT_EQ(*reader.metadata().find("database_type"), MmdbValue("Test"));
            EXPECT_EQ(*reader.metadata().find("languages"), MmdbValue(MmdbList{"en", "zh"}));
            for (const Expected& e : *c.expected) {
                SCOPED_TRACE(e.address);
                std::optional<MmdbMatch> match = reader.lookupWithPrefix(e.address);
                if (!e.ip) {
                    EXPECT_FALSE(match.has_value());
                    continue;
                }
                // Has to be an ASSERT, because the lines after it dereference match.
                ASSERT_TRUE(match.has_value());
                EXPECT_EQ(match->value, MmdbValue(MmdbMap{{"ip", *e.ip}}));
                EXPECT_EQ(match->prefixLength, e.prefix);
            }
        }
    }
}

TEST(MmdbReader, DecodesEveryDataType) {
    TOVREL_REQUIRE_TEST_DATA(mmdb, "mmdb");
    MmdbReader reader = openTestDatabase(mmdb, "MaxMind-DB-test-decoder.mmdb");
    // Integers that fit int64_t are expected as plain integers whatever their stored width, so
    // uint64 2^60 is one too. The float is 1.1f widened to double, since that is not the same
    // number as the double 1.1 and the comparison is exact. MmdbBigUnsigned takes the high 64 bits
    // first, so 2^56 there means 2^120.
    MmdbMap full{
        {"array", MmdbList{1, 2, 3}},
        {"boolean", true},
        {"bytes", MmdbBytes{0, 0, 0, 42}},
        {"double", 42.123456},
        {"float", static_cast<double>(1.1f)},
        {"int32", -268435456},
        {"map",
         MmdbMap{{"mapX", MmdbMap{{"arrayX", MmdbList{7, 8, 9}}, {"utf8_stringX", "hello"}}}}},
        {"uint128", MmdbBigUnsigned{uint64_t{1} << 56, 0}},
        {"uint16", 100},
        {"uint32", 268435456},
        {"uint64", int64_t{1} << 60},
        {"utf8_string", "unicode! \u262F - \u266B"},
    };
    MmdbMap zeros{
        {"array", MmdbList{}},  {"boolean", false},
        {"bytes", MmdbBytes{}}, {"double", 0.0},
        {"float", 0.0},         {"int32", 0},
        {"map", MmdbMap{}},     {"uint128", MmdbBigUnsigned{}},
        {"uint16", 0},          {"uint32", 0},
        {"uint64", 0},          {"utf8_string", ""},
    };
    // The largest uint64 does not fit int64_t and is therefore expected as a big unsigned with a
    // zero high half, while the largest uint32 still fits a plain integer.
    MmdbMap maxima{
        {"double", HUGE_VAL},
        {"float", HUGE_VAL},
        {"int32", 2147483647},
        {"uint128", MmdbBigUnsigned{UINT64_MAX, UINT64_MAX}},
        {"uint16", 65535},
        {"uint32", int64_t{4294967295}},
        {"uint64", MmdbBigUnsigned{0, UINT64_MAX}},
    };
    struct Case {
        std::string address;
        const MmdbMap* expected;
        int prefix;
    };
    for (const Case& c : {Case{"1.1.1.0", &full, 24}, Case{"::ffff:1.1.1.9", &full, 120},
                          Case{"::", &zeros, 128}, Case{"255.255.255.255", &maxima, 32}}) {
        SCOPED_TRACE(c.address);
        std::optional<MmdbMatch> match = reader.lookupWithPrefix(c.address);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->value, MmdbValue(*c.expected));
        EXPECT_EQ(match->prefixLength, c.prefix);
    }
    // The digits are those of 2^120, which checks that the two halves are joined in the right
    // order and that no precision is lost on the way to text.
    EXPECT_EQ(MmdbBigUnsigned({uint64_t{1} << 56, 0}).toString(),
              "1329227995784915872903807060280344576");
}

TEST(MmdbReader, ReadsPointersNestingAndNonMapValues) {
    TOVREL_REQUIRE_TEST_DATA(mmdb, "mmdb");
    {
        MmdbReader reader = openTestDatabase(mmdb, "MaxMind-DB-test-pointer-decoder.mmdb");
        std::optional<MmdbValue> value = reader.lookup("::1.1.1.0");
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value->find("utf8_string"), MmdbValue("unicode! \u262F - \u266B"));
    }
    {
        MmdbReader reader = openTestDatabase(mmdb, "MaxMind-DB-test-metadata-pointers.mmdb");
        EXPECT_EQ(*reader.metadata().find("languages"), MmdbValue(MmdbList{"en", "es", "zh"}));
        EXPECT_EQ(*reader.metadata().find("description"),
                  MmdbValue(MmdbMap{{"en", "Lots of pointers in metadata"},
                                    {"es", "Lots of pointers in metadata"},
                                    {"zh", "Lots of pointers in metadata"}}));
    }
    {
        MmdbReader reader = openTestDatabase(mmdb, "MaxMind-DB-test-nested.mmdb");
        // The innermost map is built first because it is the single element of the array that sits
        // two maps deep.
        MmdbValue inner = MmdbMap{{"map3", MmdbMap{{"a", 1}, {"b", 2}, {"c", 3}}}};
        EXPECT_EQ(
            reader.lookup("1.1.1.1"),
            MmdbValue(MmdbMap{{"map1", MmdbMap{{"map2", MmdbMap{{"array", MmdbList{inner}}}}}}}));
    }
    {
        MmdbReader reader = openTestDatabase(mmdb, "MaxMind-DB-string-value-entries.mmdb");
        EXPECT_EQ(reader.lookupWithPrefix("1.1.1.17"), (MmdbMatch{"1.1.1.16/28", 28}));
    }
    {
        // Only ::/64 is in the tree: every IPv4 address falls in it, which is /0 in IPv4 terms.
        MmdbReader reader = openTestDatabase(mmdb, "MaxMind-DB-no-ipv4-search-tree.mmdb");
        EXPECT_EQ(reader.lookupWithPrefix("1.1.1.1"), (MmdbMatch{"::/64", 0}));
        EXPECT_EQ(reader.lookupWithPrefix("::2:0:1"), (MmdbMatch{"::/64", 64}));
    }
}

// Bytes that no value decodes to; they keep the trailing metadata at an exact length.
std::vector<uint8_t> withMetadataLength(MmdbImage image, size_t length) {
    // The image is a copy, so the caller's stays as it was. resize also shortens, so a length
    // below that of the encoded metadata would cut it off.
    image.metadata.resize(length, 0);
    return image.bytes();
}

// The smallest useful database: one IPv4 network, so 10.x.x.x finds a record and other addresses
// find none.
MmdbImage smallImage(int recordSize = 24) {
    MmdbWriter writer({.ipVersion = 4, .recordSize = recordSize});
    writer.insert("10.0.0.0/8", MmdbMap{{"name", "ten"}});
    return writer.buildImage();
}

// The distance runs from the first byte of the marker to the end of the file, and 131072 is 128 *
// 1024, so one byte more must already put the marker out of reach.
TEST(MmdbReader, FindsTheMarkerOnlyInTheLast128KiB) {
    constexpr size_t kMarkerSize = MmdbWriter::kMetadataMarker.size();
    struct Case {
        size_t markerDistanceFromEnd;
        bool opens;
    };
    for (const Case& c : {Case{131072, true}, Case{131073, false}, Case{kMarkerSize, false}}) {
        SCOPED_TRACE(c.markerDistanceFromEnd);
        MmdbImage image = smallImage();
        // In this case the wanted metadata length comes to zero, leaving the marker as the very
        // last bytes.
        if (c.markerDistanceFromEnd == kMarkerSize) image.metadata.clear();
        std::vector<uint8_t> bytes =
            withMetadataLength(image, c.markerDistanceFromEnd - kMarkerSize);
        // Makes sure that the padding gave the intended distance: what remains after the tree, the
        // 16-byte separator and the data section is the marker plus the metadata.
        ASSERT_EQ(bytes.size() - (image.searchTree.size() + 16 + image.dataSection.size()),
                  c.markerDistanceFromEnd);
        if (c.opens) {
            MmdbReader reader = readerFor(bytes);
            EXPECT_EQ(reader.lookup("10.1.2.3"), MmdbValue(MmdbMap{{"name", "ten"}}));
        } else if (c.markerDistanceFromEnd == kMarkerSize) {
            // A marker with nothing after it: the metadata runs past the end.
            EXPECT_THROW(readerFor(bytes), FormatError);
        } else {
            // The message is checked as well as the type, because metadata that was found but
            // badly decoded could raise a FormatError too.
            try {
                readerFor(bytes);
                ADD_FAILURE() << "opened";
            } catch (const FormatError& e) {
                EXPECT_STREQ(e.what(), "metadata marker not found");
            }
        }
    }
}

// The decoy is a second marker followed by metadata that decodes but asks for record_size 20,
// which the reader refuses. Which marker was used therefore shows in whether the file opens.
TEST(MmdbReader, TheMarkerNearestTheEndWins) {
    MmdbImage image = smallImage();
    std::vector<uint8_t> decoy(MmdbWriter::kMetadataMarker.begin(),
                               MmdbWriter::kMetadataMarker.end());
    std::vector<uint8_t> decoyMetadata = MmdbWriter::encode(
        MmdbMap{{"node_count", int64_t{image.nodeCount}}, {"record_size", 20}, {"ip_version", 4}});
    decoy.insert(decoy.end(), decoyMetadata.begin(), decoyMetadata.end());

    // The decoy inside the data section, before the real marker: ignored.
    MmdbImage early = image;
    early.dataSection.insert(early.dataSection.end(), decoy.begin(), decoy.end());
    MmdbReader reader = readerFor(early.bytes());
    EXPECT_EQ(reader.recordSize(), 24);
    EXPECT_EQ(reader.lookup("10.0.0.1"), MmdbValue(MmdbMap{{"name", "ten"}}));

    // The decoy after the real metadata: it is the one read.
    std::vector<uint8_t> late = image.bytes();
    late.insert(late.end(), decoy.begin(), decoy.end());
    try {
        readerFor(late);
        ADD_FAILURE() << "opened";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "unsupported record_size 20");
    }
}

TEST(MmdbReader, SplitsThe28BitRecordNibbles) {
    // A value placed past 2^24 bytes into the data section needs the shared nibble byte.
    MmdbWriter writer({.ipVersion = 4, .recordSize = 28});
    writer.insert("1.0.0.0/8", MmdbBytes((size_t{1} << 24) + 100, uint8_t{7}));
    writer.insert("2.0.0.0/8", MmdbMap{{"far", true}});
    writer.insert("128.0.0.0/1", "right");
    MmdbImage image = writer.buildImage();
    // If the data section were smaller, the lookups below could pass without the extra four bits
    // ever mattering.
    ASSERT_GT(image.dataSection.size(), size_t{1} << 24);
    MmdbReader reader = readerFor(image.bytes());
    EXPECT_EQ(reader.lookupWithPrefix("2.3.4.5"), (MmdbMatch{MmdbMap{{"far", true}}, 8}));
    EXPECT_EQ(reader.lookupWithPrefix("200.0.0.1"), (MmdbMatch{"right", 1}));
    EXPECT_EQ(reader.lookup("1.2.3.4")->get<MmdbBytes>()->size(), (size_t{1} << 24) + 100);
}

// Dotted text must give 24 whether the tree is 32 or 128 bits deep; only the query written as IPv6
// sees the 96 bits in front, 96 + 24 = 120.
TEST(MmdbReader, WalksIpv4AddressesInEitherTree) {
    for (int ipVersion : {4, 6}) {
        SCOPED_TRACE(ipVersion);
        MmdbWriter writer({.ipVersion = ipVersion, .recordSize = 24});
        writer.insert("1.2.3.0/24", "net");
        MmdbReader reader = readerFor(writer.build());
        EXPECT_EQ(reader.lookupWithPrefix("1.2.3.4"), (MmdbMatch{"net", 24}));
        if (ipVersion == 6) {
            EXPECT_EQ(reader.lookupWithPrefix("::1.2.3.4"), (MmdbMatch{"net", 120}));
        }
        // The neighbouring /24 was not inserted, and an address without a record gives an empty
        // result, not an error.
        EXPECT_EQ(reader.lookupWithPrefix("1.2.4.4"), std::nullopt);
    }
}

TEST(MmdbReader, RejectsBadAddressesAndKeepsWorking) {
    MmdbWriter writer({.ipVersion = 4, .recordSize = 24});
    writer.insert("1.2.3.0/24", "net");
    MmdbReader reader = readerFor(writer.build());
    struct Case {
        std::string address;
        std::string message;
    };
    // The whole text must be an address, so even a trailing space is refused, and the message
    // repeats the input unchanged. The mapped form counts as IPv6 in an IPv4-only database
    // although it carries an IPv4 address.
    for (const Case& c : {Case{"1.2.3", "bad IP 1.2.3"}, Case{"1.2.3.4 ", "bad IP 1.2.3.4 "},
                          Case{"", "bad IP "}, Case{"::1", "IPv6 lookup in an IPv4-only database"},
                          Case{"::ffff:1.2.3.4", "IPv6 lookup in an IPv4-only database"}}) {
        SCOPED_TRACE(c.address);
        try {
            reader.lookup(c.address);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // The same reader went through the failed lookups above, so this shows that an error leaves it
    // usable.
    EXPECT_EQ(reader.lookup("1.2.3.4"), MmdbValue("net"));
}

TEST(MmdbReader, CloseEndsLookups) {
    MmdbReader reader = readerFor(smallImage().bytes());
    reader.close();
    // The address is one the database holds, and an absent one would give an empty result, so the
    // exception can only come from closing.
    EXPECT_THROW(reader.lookup("10.0.0.1"), FormatError);
}

}  // namespace
}  // namespace tovrel
