#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/mmdb/ip_address.h"
#include "core/mmdb/mmdb_value.h"
#include "core/mmdb/paged_file_source.h"

namespace tovrel {

struct MmdbMatch {
    MmdbValue value;
    int prefixLength = 0;  // of the matched network, in the address's own family

    bool operator==(const MmdbMatch&) const = default;
};

// Data-section texts already found to be valid UTF-8: offset + 1 (0 for none) and length, at
// the offset modulo the table's size.
struct ValidText {
    uint64_t offsetPlusOne = 0;
    uint64_t length = 0;
    bool operator==(const ValidText&) const = default;
};
using ValidTexts = std::array<ValidText, 1024>;

// Reads a MaxMind DB (format version 2) file through its page cache. The file is untrusted:
// every failure is a FormatError; a failed lookup leaves the reader usable. Not thread-safe.
//
//   MmdbReader reader(PagedFileSource(path));
//   if (auto match = reader.lookupWithPrefix("1.2.3.4")) { ... match->value.find("country") ... }
class MmdbReader {
  public:
    // Reads and checks the metadata.
    explicit MmdbReader(PagedFileSource source);

    // The value stored for the address text; nullopt when the address is not in the database.
    std::optional<MmdbValue> lookup(std::string_view address);
    std::optional<MmdbMatch> lookupWithPrefix(std::string_view address);
    std::optional<MmdbMatch> lookupWithPrefix(const IpAddress& address);

    void close();

    const MmdbMap& metadata() const { return m_metadata; }
    uint64_t nodeCount() const { return m_nodeCount; }
    int recordSize() const { return m_recordSize; }
    int ipVersion() const { return m_ipVersion; }
    uint64_t metadataStart() const { return m_metadataStart; }
    uint64_t dataSectionStart() const { return m_dataSectionStart; }
    PagedFileSource& source() { return m_source; }

  private:
    void readNode(uint64_t node, uint64_t& left, uint64_t& right);

    PagedFileSource m_source;
    uint64_t m_metadataStart = 0;
    MmdbMap m_metadata;
    uint64_t m_nodeCount = 0;
    int m_recordSize = 0;
    int m_ipVersion = 0;
    uint64_t m_nodeByteSize = 0;
    uint64_t m_searchTreeSize = 0;
    uint64_t m_dataSectionStart = 0;
    // Where IPv4 lookups in an IPv6 tree continue after the 96 leading zero bits.
    uint64_t m_ipv4StartNode = 0;
    int m_ipv4StartBits = 0;
    ValidTexts m_validTexts{};
};

}  // namespace tovrel
