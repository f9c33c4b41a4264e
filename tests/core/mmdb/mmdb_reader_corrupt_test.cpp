/*
 * Gives broken and crafted MMDB files to MmdbReader and checks that a fault surfaces as a
 * FormatError with the right message, either when the file is opened or when a lookup decodes the
 * bad part. Some tests read files from the test data folder; others build an image in memory with
 * MmdbWriter and imageWithDataSection and open it through readerFor. formatErrorOf turns each
 * outcome into a text to compare, and AllocationMeter bounds the memory one lookup may take.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "core/base/format_error.h"
#include "core/mmdb/mmdb_reader.h"
#include "core/mmdb/mmdb_writer.h"
#include "tests/core/mmdb/allocation_meter.h"
#include "tests/core/mmdb/mmdb_test_files.h"
#include "tests/support/test_data.h"

namespace tovrel {
namespace {

using test::imageWithDataSection;
using test::readerFor;

// Returns the message of the FormatError the action throws, or a fixed text if it throws nothing.
// Exceptions of unrelated types, such as std::bad_alloc, pass through and fail the test, so they
// cannot be mistaken for a reported file fault.
std::string formatErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(MmdbReaderCorrupt, KnownBrokenFilesFailWithTheirError) {
    TOVREL_REQUIRE_TEST_DATA(mmdb, "mmdb");
    struct Case {
        std::string file;     // below the mmdb test folder
        std::string address;  // empty: the open fails
        std::string message;
    };
    const std::vector<Case> cases = {
        {"test-data/GeoIP2-City-Test-Invalid-Node-Count.mmdb", "",
         "node_count exceeds the file size"},
        {"test-data/GeoIP2-City-Test-Broken-Double-Format.mmdb", "81.2.69.160",
         "bad size 7 for double at 11992"},
        {"test-data/MaxMind-DB-test-broken-pointers-24.mmdb", "1.1.1.16",
         "read past the end of the data section"},
        {"test-data/MaxMind-DB-test-broken-pointers-24.mmdb", "1.1.1.32",
         "data pointer past the end of the file"},
        {"test-data/MaxMind-DB-test-broken-search-tree-24.mmdb", "255.255.255.255",
         "corrupt search tree"},
        {"bad-data/libmaxminddb/libmaxminddb-deep-array-nesting.mmdb", "1.1.1.1",
         "data nested deeper than 512 levels at 1844"},
        {"bad-data/libmaxminddb/libmaxminddb-deep-nesting.mmdb", "1.1.1.1",
         "data nested deeper than 512 levels at 2354"},
        {"bad-data/libmaxminddb/libmaxminddb-metadata-marker-only.mmdb", "",
         "read past the end of the file"},
        {"bad-data/libmaxminddb/libmaxminddb-offset-integer-overflow.mmdb", "",
         "read past the end of the file"},
        {"bad-data/libmaxminddb/libmaxminddb-oversized-array.mmdb", "1.1.1.1",
         "array of 1000000 entries at 22 runs past the end of the data"},
        {"bad-data/libmaxminddb/libmaxminddb-oversized-map.mmdb", "1.1.1.1",
         "map of 1000000 entries at 22 runs past the end of the data"},
        {"bad-data/libmaxminddb/libmaxminddb-separator-record-max-left.mmdb", "1.1.1.1",
         "record points into the data section separator"},
        {"bad-data/libmaxminddb/libmaxminddb-separator-record-min-left.mmdb", "1.1.1.1",
         "record points into the data section separator"},
        {"bad-data/libmaxminddb/libmaxminddb-separator-record-min-right.mmdb", "128.0.0.1",
         "record points into the data section separator"},
        {"bad-data/maxminddb-golang/cyclic-data-structure.mmdb", "",
         "read past the end of the file"},
        {"bad-data/maxminddb-golang/invalid-bytes-length.mmdb", "",
         "map of 9 entries at 14 runs past the end of the data"},
        {"bad-data/maxminddb-golang/invalid-data-record-offset.mmdb", "",
         "invalid UTF-8 text at 15"},
        {"bad-data/maxminddb-golang/invalid-map-key-length.mmdb", "",
         "read past the end of the file"},
        {"bad-data/maxminddb-golang/invalid-string-length.mmdb", "",
         "read past the end of the file"},
        {"bad-data/maxminddb-golang/metadata-is-an-uint128.mmdb", "",
         "read past the end of the file"},
        {"bad-data/maxminddb-golang/unexpected-bytes.mmdb", "", "read past the end of the file"},
        {"bad-data/maxminddb-python/bad-unicode-in-map-key.mmdb", "128.0.0.0",
         "invalid UTF-8 text at 1012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.address);
        std::string path = (mmdb / c.file).string();
        if (c.address.empty()) {
            // The reader is made inside the action because its constructor is what must throw.
            EXPECT_EQ(formatErrorOf([&] { MmdbReader reader{PagedFileSource(path)}; }), c.message);
            continue;
        }
        // Made outside formatErrorOf, so that a file which already fails to open fails the test
        // instead of passing for a lookup error.
        MmdbReader reader{PagedFileSource(path)};
        EXPECT_EQ(formatErrorOf([&] { reader.lookupWithPrefix(c.address); }), c.message);
    }
}

TEST(MmdbReaderCorrupt, AFailedLookupLeavesTheReaderUsable) {
    TOVREL_REQUIRE_TEST_DATA(mmdb, "mmdb");
    MmdbReader reader{
        PagedFileSource((mmdb / "test-data/MaxMind-DB-test-broken-search-tree-24.mmdb").string())};
    EXPECT_THROW(reader.lookup("255.255.255.255"), FormatError);
    EXPECT_EQ(reader.lookupWithPrefix("1.1.1.16"), (MmdbMatch{MmdbMap{{"ip", "1.1.1.16"}}, 28}));
}

TEST(MmdbReaderCorrupt, ValidOddFilesOpen) {
    TOVREL_REQUIRE_TEST_DATA(mmdb, "mmdb");
    for (const char* file :
         {"libmaxminddb-empty-array-last-in-metadata.mmdb",
          "libmaxminddb-empty-map-last-in-metadata.mmdb", "libmaxminddb-uint64-max-epoch.mmdb",
          // The loop in its tree sits in nodes no walk reaches.
          "libmaxminddb-corrupt-search-tree.mmdb"}) {
        SCOPED_TRACE(file);
        MmdbReader reader{PagedFileSource((mmdb / "bad-data/libmaxminddb" / file).string())};
        // A prefix length of 1 means that the tree decides on the first bit, which is 0 for this
        // address.
        EXPECT_EQ(reader.lookupWithPrefix("1.1.1.1"), (MmdbMatch{MmdbMap{{"ip", "test"}}, 1}));
    }
    MmdbReader reader{PagedFileSource(
        (mmdb / "bad-data/libmaxminddb/libmaxminddb-uint64-max-epoch.mmdb").string())};
    // The largest unsigned 64-bit value does not fit int64_t, so it is held as a MmdbBigUnsigned
    // whose high half is 0.
    EXPECT_EQ(*reader.metadata().find("build_epoch"), MmdbValue(MmdbBigUnsigned{0, UINT64_MAX}));
}

// The kinds of failure a broken file may cause: the reader's own messages about the file, and a
// lookup the file's tree cannot answer. Anything else (a message about the address, an empty
// one) would mean a fault was caught in the wrong place.
bool isFileFormatMessage(const std::string& message) {
    // Static, so that the pattern is compiled once and not for each failure the test collects.
    static const std::regex kinds(
        "read past the end of the (file|data section)"
        "|data pointer past the end of the file"
        "|data expands past the size of the file at [0-9]+"
        "|data nested deeper than 512 levels at [0-9]+"
        "|invalid UTF-8 text at [0-9]+"
        "|pointer to a pointer at [0-9]+"
        "|map key is not a text at [0-9]+"
        "|bad size [0-9]+ for [a-z0-9]+ at [0-9]+"
        "|(map|array) of [0-9]+ entries at [0-9]+ runs past the end of the data"
        "|unknown data type [0-9]+ at [0-9]+"
        "|metadata marker not found|metadata is not a map|metadata has no integer [a-z_]+"
        "|unsupported record_size [0-9]+|bad ip_version [0-9]+|bad node_count -?[0-9]+"
        "|node_count exceeds the file size|search tree overlaps the metadata"
        "|corrupt search tree|record points into the data section separator"
        "|IPv6 lookup in an IPv4-only database");
    // The whole message has to match, so known wording with something added before or after it is
    // not accepted.
    return std::regex_match(message, kinds);
}

// Every file of the format's broken set, looked up across the address space: each failure is a
// FormatError of a known kind (ASan and UBSan also watch for what the reader must never do).
TEST(MmdbReaderCorrupt, BrokenFilesFailOnlyWithFormatErrors) {
    TOVREL_REQUIRE_TEST_DATA(mmdb, "mmdb");
    std::vector<std::string> addresses;
    // First numbers 0, 3, 6 up to 255 make 86 steps, each with an IPv4 and an IPv6 address: 172
    // lookups for a file that opens.
    for (int first = 0; first < 256; first += 3) {
        addresses.push_back(std::to_string(first) + ".1.1.1");
        addresses.push_back(std::to_string(first) + "::1");
    }
    int files = 0;
    int failures = 0;
    auto expectKnownKind = [&](const FormatError& e) {
        ++failures;
        EXPECT_TRUE(isFileFormatMessage(e.what())) << e.what();
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mmdb / "bad-data")) {
        if (entry.path().extension() != ".mmdb") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        try {
            MmdbReader reader{PagedFileSource(entry.path().string())};
            for (const std::string& address : addresses) {
                // The inner try keeps one failed lookup from ending the loop over the addresses;
                // the outer one catches a file that fails to open.
                try {
                    reader.lookupWithPrefix(address);
                } catch (const FormatError& e) {
                    expectKnownKind(e);
                }
            }
        } catch (const FormatError& e) {
            expectKnownKind(e);
        }
    }
    // Keeps the test from passing on an empty or incomplete folder.
    EXPECT_GE(files, 21);
    // A file that fails to open adds one failure. More failures than files is therefore possible
    // only if some file opened and then failed on several addresses, which proves that lookups
    // were exercised too.
    EXPECT_GT(failures, files);
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> repeat(const std::vector<uint8_t>& part, int times) {
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Two pointers per level to the next level: 2^40 paths through a few hundred bytes.
std::vector<uint8_t> exponentialDag() {
    std::vector<uint8_t> out;
    for (uint32_t level = 0; level < 40; ++level) {
        MmdbWriter::appendControl(out, 11, 2);
        // A level takes 6 bytes: two for the array's control and two for each pointer. That holds
        // while the offsets stay below 2048, the reach of a two-byte pointer. The last level
        // starts at 234 and points to 240, where the closing text x lies.
        uint32_t next = (level + 1) * 6;
        MmdbWriter::appendPointer(out, next);
        MmdbWriter::appendPointer(out, next);
    }
    out.insert(out.end(), {0x41, 'x'});
    return out;
}

TEST(MmdbReaderCorrupt, HandMadeDataSectionsFailCleanly) {
    // The low five bits of the first byte are the size, 1. Its type bits are zero, so the type is
    // the next byte plus 7: 4 + 7 = 11, an array.
    const std::vector<uint8_t> array1 = {0x01, 0x04};  // an array of one value
    struct Case {
        std::string name;
        std::vector<uint8_t> data;
        std::string message;  // empty: decodes
    };
    // Positions in the messages are 22 plus the offset in the data. The pointer at offset 0 leads
    // to another at offset 2, hence 24; 512 nested arrays of two bytes each put the value at 22 +
    // 1024 = 1046. The innermost value counts as a level as well, so 511 arrays around a text make
    // exactly 512. Longer sizes add a base to the bytes that follow: 29 + 0xFF is 284, and 285 +
    // 0x740B is 29992.
    const std::vector<Case> cases = {
        {"pointer to a pointer", {0x20, 0x02, 0x20, 0x00}, "pointer to a pointer at 24"},
        {"map holding itself",
         {0xE1, 0x41, 'a', 0x20, 0x00},
         "data nested deeper than 512 levels at 23"},
        {"array holding itself", concat({array1, {0x20, 0x00}}),
         "data nested deeper than 512 levels at 24"},
        {"512 levels", concat({repeat(array1, 511), {0x40}}), ""},
        {"513 levels", concat({repeat(array1, 512), {0x40}}),
         "data nested deeper than 512 levels at 1046"},
        {"shared containers", exponentialDag(), "data expands past the decode limit at "},
        {"map larger than the file",
         {0xFE, 0x74, 0x0B, 0x41, 'a', 0x41, 'b'},
         "map of 29992 entries at 22 runs past the end of the data"},
        {"array larger than the file", concat({{0x1D, 0x04, 0xFF}, repeat({0x40}, 100)}),
         "array of 284 entries at 22 runs past the end of the data"},
        {"text past the data",
         {0x5E, 0x02, 0xBC, 'a', 'b', 'c'},
         "read past the end of the data section"},
        {"bytes past the data", {0x9D, 0x10, 1, 2}, "read past the end of the data section"},
        {"map key not a text", {0xE1, 0xA1, 0x05, 0x41, 'v'}, "map key is not a text at 23"},
        {"overlong UTF-8", {0x42, 0xC0, 0x80}, "invalid UTF-8 text at 22"},
        // "a" is a one-byte text at 11; "b" a 94-byte one at the same offset, through another
        // control byte: that the first was valid says nothing about the second.
        {"texts sharing an offset",
         concat({{0xE2, 0x41, 'a', 0x20, 0x0A, 0x41, 'b', 0x20, 0x09, 0x5D, 0x41, 'x'},
                 repeat({0xFF}, 93)}),
         "invalid UTF-8 text at 31"},
        {"UTF-16 surrogate", {0x43, 0xED, 0xA0, 0x80}, "invalid UTF-8 text at 22"},
        {"data cache container", {0x00, 0x05}, "unknown data type 12 at 22"},
        {"end marker", {0x00, 0x06}, "unknown data type 13 at 22"},
        {"type past the last", {0x00, 0xFF}, "unknown data type 262 at 22"},
        {"uint16 of three bytes", {0xA3, 1, 2, 3}, "bad size 3 for uint16 at 22"},
        {"uint64 of nine bytes", concat({{0x09, 0x02}, repeat({1}, 9)}),
         "bad size 9 for uint64 at 22"},
        {"double of four bytes", {0x64, 0, 0, 0, 0, 0, 0, 0, 0}, "bad size 4 for double at 22"},
        {"float of eight bytes",
         {0x08, 0x08, 0, 0, 0, 0, 0, 0, 0, 0},
         "bad size 8 for float at 22"},
        {"pointer past the data", {0x27, 0xFF}, "read past the end of the data section"},
        {"pointer cut off", {0x20}, "read past the end of the data section"},
    };
    // Offsets in messages count from the start of the file; the data section starts at 22.
    ASSERT_EQ(readerFor(imageWithDataSection({0x40}).bytes()).dataSectionStart(), 22u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The open must succeed, because the damage is in the data section and shows only once the
        // lookup decodes the record.
        MmdbReader reader = readerFor(imageWithDataSection(c.data).bytes());
        std::string error = formatErrorOf([&] { reader.lookup("1.2.3.4"); });
        if (c.message.ends_with(" at ")) {
            // Where the budget runs out depends on the file's size.
            EXPECT_TRUE(error.starts_with(c.message)) << error;
        } else {
            EXPECT_EQ(error, c.message.empty() ? "(no error)" : c.message);
        }
    }
}

// A container that declares as many entries as the rest of the file could hold and holds itself
// as its first entry: every one of the 512 levels would reserve room for all of its entries.
std::vector<uint8_t> selfHoldingContainer(int type, size_t entries) {
    std::vector<uint8_t> out;
    MmdbWriter::appendControl(out, type, entries);
    // A map, type 7, needs a key before its first value; an array, type 11, does not.
    if (type == 7) out.insert(out.end(), {0x41, 'k'});
    // Offset 0 is the container's own control byte, so its first entry is the container again.
    MmdbWriter::appendPointer(out, 0);
    // Two empty texts per entry are enough for a map's key and value. The declared count thus fits
    // the data that is left, and the decode has to be stopped by its limit, not by the check on
    // the count.
    out.resize(out.size() + 2 * entries, 0x40);
    return out;
}

TEST(MmdbReaderCorrupt, CraftedContainersTakeLittleMemory) {
    constexpr size_t kEntries = 1'000'000;  // a file of about 2 MB
    for (const int type : {7, 11}) {
        SCOPED_TRACE(type == 7 ? "map" : "array");
        MmdbReader reader =
            readerFor(imageWithDataSection(selfHoldingContainer(type, kEntries)).bytes());
        // Started after the reader is made, so that building and opening the image are not
        // counted.
        test::AllocationMeter meter;
        EXPECT_TRUE(formatErrorOf([&] {
                        reader.lookup("1.2.3.4");
                    }).starts_with("data expands past the decode limit at "));
        // The bound is 20 MiB. Reserving room for all entries at each level would mean 512 times
        // 1,000,000 slots, far beyond it.
        EXPECT_LT(meter.allocatedBytes(), size_t{20} << 20);
    }
}

TEST(MmdbReaderCorrupt, BadMetadataFailsTheOpen) {
    auto meta = [](int64_t nodeCount, int recordSize, int ipVersion) {
        return MmdbValue(MmdbMap{
            {"node_count", nodeCount}, {"record_size", recordSize}, {"ip_version", ipVersion}});
    };
    MmdbImage base = imageWithDataSection({0x40});
    const int64_t nodes = base.nodeCount;
    struct Case {
        std::string name;
        MmdbValue metadata;
        std::string message;
    };
    // The sound case shows that what meta() builds opens without error, so the others fail because
    // of what they change. With 24-bit records a node takes 6 bytes: three extra nodes make the
    // tree 18 bytes longer, past the 16-byte separator and the single data byte into the metadata,
    // yet still inside the file. MmdbBigUnsigned{1, 0} is 2 to the power of 64, which would turn
    // into 0 if it were cut to 64 bits.
    const std::vector<Case> cases = {
        {"sound", meta(nodes, 24, 4), "(no error)"},
        {"a list", MmdbList{1, 2}, "metadata is not a map"},
        {"no node_count", MmdbMap{{"record_size", 24}, {"ip_version", 4}},
         "metadata has no integer node_count"},
        {"text record_size",
         MmdbMap{{"node_count", nodes}, {"record_size", "24"}, {"ip_version", 4}},
         "metadata has no integer record_size"},
        {"record_size 20", meta(nodes, 20, 4), "unsupported record_size 20"},
        {"ip_version 5", meta(nodes, 24, 5), "bad ip_version 5"},
        {"huge node_count", meta(1000000, 24, 4), "node_count exceeds the file size"},
        {"tree into the metadata", meta(nodes + 3, 24, 4), "search tree overlaps the metadata"},
        {"negative node_count", meta(-1, 24, 4), "bad node_count -1"},
        {"big node_count",
         MmdbMap{{"node_count", MmdbBigUnsigned{1, 0}}, {"record_size", 24}, {"ip_version", 4}},
         "node_count exceeds the file size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so that tree and data stay the same and only the
        // metadata differs.
        MmdbImage image = base;
        image.metadata = MmdbWriter::encode(c.metadata);
        EXPECT_EQ(formatErrorOf([&] { readerFor(image.bytes()); }), c.message);
    }
}

}  // namespace
}  // namespace tovrel
