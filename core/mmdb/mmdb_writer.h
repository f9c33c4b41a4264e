#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/mmdb/mmdb_value.h"

namespace tovrel {

struct MmdbWriterOptions {
    int ipVersion = 6;    // 4 or 6
    int recordSize = 28;  // 24, 28 or 32
    std::string databaseType{};
    std::map<std::string, std::string> description{};  // language code -> text
    std::vector<std::string> languages{};
    // IPv6 trees only: ::ffff:0:0/96 and 2002::/16 lead to the same subtree as ::/96, so that
    // mapped and 6to4 addresses find the IPv4 networks.
    bool aliasIpv4 = false;
    uint64_t buildEpoch = 0;  // seconds since 1970; 0: the time of the build
    // Extra metadata entries, written after the standard ones (a later key replaces an earlier).
    MmdbMap extraMetadata{};
};

// The parts of a database file, for tests that assemble deliberately odd files.
struct MmdbImage {
    std::vector<uint8_t> searchTree;
    std::vector<uint8_t> dataSection;
    std::vector<uint8_t> metadata;  // the encoded metadata map, without the marker
    uint32_t nodeCount = 0;

    // searchTree, the 16-byte separator, dataSection, the marker, metadata.
    std::vector<uint8_t> bytes() const;
};

// Builds a MaxMind DB file in memory. Values are stored once (equal values share one entry in
// the data section, and repeated texts and containers inside values become pointers).
//
//   MmdbWriter w({.ipVersion = 6, .recordSize = 28, .databaseType = "ipinfo_lite",
//                 .aliasIpv4 = true});
//   w.insert("1.2.3.0/24", MmdbMap{{"country_code", "AU"}});
//   w.writeFile(path);
//
// Integers are written as uint32 (0..2^32-1), uint64 (up to INT64_MAX), int32 (negative, down
// to INT32_MIN) or uint128 (MmdbBigUnsigned); doubles as double. Invalid input throws
// std::invalid_argument.
class MmdbWriter {
  public:
    static constexpr std::array<uint8_t, 14> kMetadataMarker = {
        0xAB, 0xCD, 0xEF, 'M', 'a', 'x', 'M', 'i', 'n', 'd', '.', 'c', 'o', 'm'};

    explicit MmdbWriter(MmdbWriterOptions options);

    // network: "a.b.c.d/len", "v6addr/len", or a single address. IPv4 networks in an IPv6 tree
    // go under ::/96. A later insert replaces earlier values wherever the networks overlap.
    void insert(std::string_view network, const MmdbValue& value);

    size_t networkCount() const { return m_insertCount; }

    MmdbImage buildImage() const;
    std::vector<uint8_t> build() const { return buildImage().bytes(); }
    // Writes to path + ".tmp" and renames, so a reader never sees half a file.
    void writeFile(const std::string& path) const;

    // The encoding of one value with no pointers, for hand-made data sections.
    static std::vector<uint8_t> encode(const MmdbValue& value);
    // A control byte (and extended type / size bytes) for type and size; type 1 is not allowed.
    static void appendControl(std::vector<uint8_t>& out, int type, size_t size);
    // A pointer to offset within the data section, in the smallest form that holds it.
    static void appendPointer(std::vector<uint8_t>& out, uint32_t offset);

  private:
    // A child reference: kEmpty, a node index, or kLeafBit | value index.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kLeafBit = 0x80000000u;
    struct Node {
        uint32_t child[2] = {kEmpty, kEmpty};
    };

    MmdbMap metadataMap(uint32_t nodeCount) const;

    MmdbWriterOptions m_options;
    std::vector<Node> m_nodes;  // m_nodes[0] is the root
    std::vector<MmdbValue> m_values;
    std::unordered_map<std::string, uint32_t> m_valueIndexByEncoding;
    size_t m_insertCount = 0;
};

}  // namespace tovrel
