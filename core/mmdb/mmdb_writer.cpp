/*
 * Collects networks and their values in a binary tree of address bits, then turns that tree into
 * the bytes of a MaxMind DB file. insert() follows the bits of a network and sets a leaf at the
 * end of the path; a leaf holds an index into m_values, where values with equal encodings share
 * one entry. buildImage() works on a copy of the nodes, numbers those still reachable and encodes
 * a value when the first record needs it, so it can run again after further inserts. The static
 * encode functions produce the byte forms, and DataSectionEncoder combines them to share repeats.
 * writeFile() stores the result through a temporary file.
 */
#include "core/mmdb/mmdb_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "core/mmdb/ip_address.h"
#include "core/mmdb/utf8.h"

namespace tovrel {
namespace {

// Type numbers as they are stored. Numbers up to 7 fit the top three bits of the control byte;
// larger ones need a second byte, which appendControl() adds. kPointer has its own function,
// appendPointer(), because its low bits hold part of an offset instead of a size.
enum Type : int {
    kPointer = 1,
    kString = 2,
    kDouble = 3,
    kBytes = 4,
    kUint16 = 5,
    kUint32 = 6,
    kMap = 7,
    kInt32 = 8,
    kUint64 = 9,
    kUint128 = 10,
    kArray = 11,
    kBoolean = 14,
};

// bytes() writes this many zeros between tree and data, and buildImage() adds the same number to
// records that point at data, so both must use this constant.
constexpr size_t kSeparatorSize = 16;

// Writes the low byteCount bytes, highest first, and drops anything above them: 0x1234 with a
// count of 3 gives 00 12 34. A count of 0 writes nothing, and a count above 8 would shift past the
// width of value.
void appendBigEndian(std::vector<uint8_t>& out, uint64_t value, size_t byteCount) {
    for (size_t i = byteCount; i-- > 0;) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Zero needs no bytes at all, 255 needs one and 256 needs two.
size_t minimalByteCount(uint64_t value) {
    size_t n = 0;
    while (value != 0) {
        ++n;
        value >>= 8;
    }
    return n;
}

// Leading zero bytes are left out and the control byte records how many remain. For kUint32, 256
// becomes C2 01 00, while 0 is the single byte C0 with no payload.
void appendUnsigned(std::vector<uint8_t>& out, int type, uint64_t value) {
    size_t n = minimalByteCount(value);
    MmdbWriter::appendControl(out, type, n);
    appendBigEndian(out, value, n);
}

void appendText(std::vector<uint8_t>& out, std::string_view text) {
    MmdbWriter::appendControl(out, kString, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

// Encodes a value into the data section, replacing repeats of earlier texts and containers with
// pointers where the pointer is shorter.
class DataSectionEncoder {
  public:
    // The offset of the value in the data section.
    uint32_t add(const MmdbValue& value) {
        // The key is the value's encoding without pointers, so it includes the type: an int64_t 1
        // and an MmdbBigUnsigned of 1 stay separate entries. A hit may also be something first
        // written inside another container, whose offset serves just as well.
        std::string key = canonical(value);
        if (auto it = m_offsets.find(key); it != m_offsets.end()) return it->second;
        return emit(value, std::move(key));
    }

    // Hands over the bytes but leaves the offsets in m_offsets, which then refer to data that is
    // gone. Call it last.
    std::vector<uint8_t> take() { return std::move(m_data); }

  private:
    static std::string canonical(const MmdbValue& value) {
        std::vector<uint8_t> bytes = MmdbWriter::encode(value);
        return std::string(bytes.begin(), bytes.end());
    }

    uint32_t currentOffset() const {
        if (m_data.size() > std::numeric_limits<uint32_t>::max()) {
            throw std::length_error("data section larger than 4 GiB");
        }
        return static_cast<uint32_t>(m_data.size());
    }

    // Writes the value in full at the current end and remembers where it began. A container writes
    // only its control bytes here and passes its members to child(), so its stored form can be
    // shorter than key, which still describes it without pointers. Other values are already
    // complete in key and are copied from it.
    uint32_t emit(const MmdbValue& value, std::string key) {
        uint32_t offset = currentOffset();
        if (const MmdbMap* map = value.asMap()) {
            appendControl(kMap, map->size());
            for (const auto& [name, member] : *map) {
                child(MmdbValue(name));
                child(member);
            }
        } else if (const MmdbList* list = value.asList()) {
            appendControl(kArray, list->size());
            for (const MmdbValue& member : *list) child(member);
        } else {
            m_data.insert(m_data.end(), key.begin(), key.end());
        }
        // Registered only after the members are written, but with the offset taken before them. If
        // the key is already known, emplace() keeps the earlier offset.
        m_offsets.emplace(std::move(key), offset);
        return offset;
    }

    // Writes one member of a container as a pointer, as inline bytes or in full. Since m_offsets
    // holds only places where emit() wrote a real value, a pointer does not lead to another
    // pointer.
    void child(const MmdbValue& value) {
        std::string key = canonical(value);
        if (auto it = m_offsets.find(key); it != m_offsets.end()) {
            std::vector<uint8_t> pointer;
            MmdbWriter::appendPointer(pointer, it->second);
            // The pointer grows with the offset, so a repeat is not always replaced. A two-letter
            // text takes 3 bytes: a pointer to offset 100 takes 2 and wins, one to offset 3000
            // also takes 3 and the text is written again.
            if (pointer.size() < key.size()) {
                m_data.insert(m_data.end(), pointer.begin(), pointer.end());
                return;
            }
        }
        // Short scalars are cheaper inline than through a pointer and are not remembered.
        if (key.size() <= 2) {
            m_data.insert(m_data.end(), key.begin(), key.end());
            return;
        }
        emit(value, std::move(key));
    }

    void appendControl(int type, size_t size) { MmdbWriter::appendControl(m_data, type, size); }

    std::vector<uint8_t> m_data;
    std::unordered_map<std::string, uint32_t> m_offsets;
};

void appendRecords(std::vector<uint8_t>& out, int recordSize, uint32_t left, uint32_t right) {
    switch (recordSize) {
        case 24:
            appendBigEndian(out, left, 3);
            appendBigEndian(out, right, 3);
            break;
        case 28:
            appendBigEndian(out, left & 0xFFFFFF, 3);
            // The shared middle byte holds bits 24 to 27 of both records, left in the high half.
            // Left 0x1234567 and right 0x89ABCDE give 23 45 67, then 18, then 9A BC DE.
            out.push_back(static_cast<uint8_t>((left >> 24 & 0x0F) << 4 | (right >> 24 & 0x0F)));
            appendBigEndian(out, right & 0xFFFFFF, 3);
            break;
        // The constructor admits only 24, 28 and 32, so this is the 32-bit layout.
        default:
            appendBigEndian(out, left, 4);
            appendBigEndian(out, right, 4);
            break;
    }
}

}  // namespace

std::vector<uint8_t> MmdbImage::bytes() const {
    std::vector<uint8_t> out;
    out.reserve(searchTree.size() + kSeparatorSize + dataSection.size() +
                MmdbWriter::kMetadataMarker.size() + metadata.size());
    out.insert(out.end(), searchTree.begin(), searchTree.end());
    out.insert(out.end(), kSeparatorSize, uint8_t{0});
    out.insert(out.end(), dataSection.begin(), dataSection.end());
    out.insert(out.end(), MmdbWriter::kMetadataMarker.begin(), MmdbWriter::kMetadataMarker.end());
    out.insert(out.end(), metadata.begin(), metadata.end());
    return out;
}

MmdbWriter::MmdbWriter(MmdbWriterOptions options) : m_options(std::move(options)) {
    if (m_options.ipVersion != 4 && m_options.ipVersion != 6) {
        throw std::invalid_argument("ipVersion must be 4 or 6");
    }
    if (m_options.recordSize != 24 && m_options.recordSize != 28 && m_options.recordSize != 32) {
        throw std::invalid_argument("recordSize must be 24, 28 or 32");
    }
    if (m_options.aliasIpv4 && m_options.ipVersion != 6) {
        throw std::invalid_argument("aliasIpv4 needs an IPv6 tree");
    }
    // The root exists from the start, so walks can begin at index 0 without a check. With no
    // inserts the tree is this one node with two empty children.
    m_nodes.emplace_back();
}

void MmdbWriter::insert(std::string_view network, const MmdbValue& value) {
    std::string_view addressText = network;
    int prefix = -1;
    if (size_t slash = network.find('/'); slash != std::string_view::npos) {
        addressText = network.substr(0, slash);
        std::string_view digits = network.substr(slash + 1);
        // Three digits at most keep the sum below 1000, so it cannot overflow before the range
        // check further down.
        if (digits.empty() || digits.size() > 3) {
            throw std::invalid_argument("bad network " + std::string(network));
        }
        prefix = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                throw std::invalid_argument("bad network " + std::string(network));
            prefix = prefix * 10 + (c - '0');
        }
    }
    std::optional<IpAddress> address = parseIpAddress(addressText);
    if (!address) throw std::invalid_argument("bad network " + std::string(network));
    int addressBits = address->size * 8;
    // A prefix still at -1 means there was no slash, so the network is the single address.
    if (prefix < 0) prefix = addressBits;
    if (prefix > addressBits) throw std::invalid_argument("bad prefix in " + std::string(network));
    std::array<uint8_t, 16> bits{};
    int depth = prefix;
    if (address->isV4() && m_options.ipVersion == 6) {
        std::copy_n(address->bytes.begin(), 4, bits.begin() + 12);
        depth += 96;
    } else if (!address->isV4() && m_options.ipVersion == 4) {
        throw std::invalid_argument("IPv6 network in an IPv4 tree: " + std::string(network));
    } else {
        bits = address->bytes;
    }

    // Encoding comes before any change to the tree, so a value that encode() rejects leaves the
    // writer as it was. The bytes also serve as the key that finds an equal value stored earlier.
    std::vector<uint8_t> encoding = encode(value);
    std::string key(encoding.begin(), encoding.end());
    auto [it, added] = m_valueIndexByEncoding.emplace(std::move(key), m_values.size());
    if (added) {
        if (m_values.size() >= kLeafBit) throw std::length_error("too many distinct values");
        m_values.push_back(value);
    }
    uint32_t leaf = kLeafBit | it->second;
    ++m_insertCount;

    // The root must remain a node and cannot become a leaf itself, so a network covering the whole
    // tree fills both of its children.
    if (depth == 0) {
        m_nodes[0].child[0] = m_nodes[0].child[1] = leaf;
        return;
    }
    uint32_t node = 0;
    for (int i = 0; i < depth; ++i) {
        int bit = bits[static_cast<size_t>(i / 8)] >> (7 - i % 8) & 1;
        uint32_t& ref = m_nodes[node].child[bit];
        if (i == depth - 1) {
            // Replaces any subtree below; it stays in m_nodes but is no longer reachable.
            ref = leaf;
            return;
        }
        if (ref == kEmpty || (ref & kLeafBit)) {
            uint32_t inherited = ref;
            uint32_t created = static_cast<uint32_t>(m_nodes.size());
            if (created >= kLeafBit) throw std::length_error("search tree too large");
            m_nodes[node].child[bit] = created;
            m_nodes.push_back(Node{{inherited, inherited}});
            node = created;
        } else {
            node = ref;
        }
    }
}

MmdbImage MmdbWriter::buildImage() const {
    std::vector<Node> nodes = m_nodes;
    if (m_options.aliasIpv4) {
        // The reference that ::/96 leads to, then the same reference at the alias prefixes.
        uint32_t ipv4Root = 0;
        // Follows 96 zero bits and stops early at a leaf or an empty reference, which then covers
        // the whole IPv4 range and is what the aliases receive.
        for (int i = 0; i < 96 && !(ipv4Root == kEmpty || (ipv4Root & kLeafBit)); ++i) {
            ipv4Root = nodes[ipv4Root].child[0];
        }
        auto alias = [&](const std::array<uint8_t, 16>& prefixBits, int depth) {
            uint32_t node = 0;
            for (int i = 0; i < depth; ++i) {
                int bit = prefixBits[static_cast<size_t>(i / 8)] >> (7 - i % 8) & 1;
                if (i == depth - 1) {
                    // Overwrites whatever was inserted at or below the alias prefix. Only the
                    // copied nodes change, so m_nodes keeps those networks.
                    nodes[node].child[bit] = ipv4Root;
                    return;
                }
                uint32_t ref = nodes[node].child[bit];
                if (ref == kEmpty || (ref & kLeafBit)) {
                    uint32_t created = static_cast<uint32_t>(nodes.size());
                    nodes[node].child[bit] = created;
                    nodes.push_back(Node{{ref, ref}});
                    node = created;
                } else {
                    node = ref;
                }
            }
        };
        alias({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, 96);
        alias({0x20, 0x02}, 16);
    }

    // Number the reachable nodes breadth first; the root is node 0. The upper levels then share
    // a few pages, which stay in a paging reader's cache.
    std::vector<uint32_t> number(nodes.size(), kEmpty);
    std::vector<uint32_t> order;
    number[0] = 0;
    order.push_back(0);
    for (size_t i = 0; i < order.size(); ++i) {
        for (uint32_t ref : nodes[order[i]].child) {
            // With aliases a subtree has several parents; the check on number makes it appear in
            // order once, and the parents share its number. Nodes cut off by later inserts are not
            // reached and take no space.
            if (ref != kEmpty && !(ref & kLeafBit) && number[ref] == kEmpty) {
                number[ref] = static_cast<uint32_t>(order.size());
                order.push_back(ref);
            }
        }
    }
    auto nodeCount = static_cast<uint32_t>(order.size());

    DataSectionEncoder data;
    std::vector<uint32_t> valueOffset(m_values.size(), kEmpty);
    uint64_t maxRecord = (uint64_t{1} << m_options.recordSize) - 1;
    // Turns a reference into the number stored in the tree. Below nodeCount it is a node,
    // nodeCount itself means no data, and larger numbers point into the data section. With 100
    // nodes, a value at offset 20 becomes 100 + 16 + 20 = 136. nodeCount must therefore be final
    // before the first call.
    auto record = [&](uint32_t ref) -> uint32_t {
        if (ref == kEmpty) return nodeCount;
        if (!(ref & kLeafBit)) return number[ref];
        uint32_t index = ref & ~kLeafBit;
        // Values are encoded on first use, so those whose networks were all replaced do not reach
        // the file.
        if (valueOffset[index] == kEmpty) valueOffset[index] = data.add(m_values[index]);
        uint64_t value = uint64_t{nodeCount} + kSeparatorSize + valueOffset[index];
        if (value > maxRecord) {
            throw std::length_error("database too large for " +
                                    std::to_string(m_options.recordSize) + "-bit records");
        }
        return static_cast<uint32_t>(value);
    };

    MmdbImage image;
    image.nodeCount = nodeCount;
    // Two records of recordSize bits make recordSize / 4 bytes per node, for example 7 for 28
    // bits.
    image.searchTree.reserve(order.size() * static_cast<size_t>(m_options.recordSize) / 4);
    for (uint32_t index : order) {
        // record() may append to the data section, so the two calls are separate statements: as
        // arguments of one call their order would be unspecified, and the file layout with it.
        uint32_t left = record(nodes[index].child[0]);
        uint32_t right = record(nodes[index].child[1]);
        appendRecords(image.searchTree, m_options.recordSize, left, right);
    }
    image.dataSection = data.take();

    // Typed by hand: readers check the metadata's integer types.
    MmdbMap meta = metadataMap(nodeCount);
    std::vector<uint8_t>& out = image.metadata;
    appendControl(out, kMap, meta.size());
    for (const auto& [name, value] : meta) {
        appendText(out, name);
        // encode() chooses an integer type by magnitude and would make these uint32, so the 16-bit
        // type is given explicitly.
        if (name == "binary_format_major_version" || name == "binary_format_minor_version" ||
            name == "ip_version" || name == "record_size") {
            appendUnsigned(out, kUint16, static_cast<uint64_t>(*value.asInt()));
        } else if (name == "node_count") {
            appendUnsigned(out, kUint32, static_cast<uint64_t>(*value.asInt()));
        } else if (name == "build_epoch") {
            // libmaxminddb refuses a database whose build_epoch is 0.
            uint64_t epoch = m_options.buildEpoch;
            if (epoch == 0) {
                epoch =
                    static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
            }
            appendUnsigned(out, kUint64, epoch);
        } else {
            std::vector<uint8_t> encoded = encode(value);
            out.insert(out.end(), encoded.begin(), encoded.end());
        }
    }
    return image;
}

MmdbMap MmdbWriter::metadataMap(uint32_t nodeCount) const {
    MmdbMap description;
    for (const auto& [language, text] : m_options.description) description.set(language, text);
    MmdbList languages(m_options.languages.begin(), m_options.languages.end());
    MmdbMap meta{
        {"binary_format_major_version", 2},
        {"binary_format_minor_version", 0},
        {"build_epoch", int64_t{0}},
        {"database_type", m_options.databaseType},
        {"description", description},
        {"ip_version", m_options.ipVersion},
        {"languages", languages},
        {"node_count", int64_t{nodeCount}},
        {"record_size", m_options.recordSize},
    };
    for (const auto& [name, value] : m_options.extraMetadata) meta.set(name, value);
    return meta;
}

void MmdbWriter::writeFile(const std::string& path) const {
    // The image is built before the temporary file is opened, so a build that throws creates no
    // file.
    std::vector<uint8_t> bytes = build();
    std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) throw std::runtime_error("cannot write " + temporary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so the state is tested afterwards to catch a late
        // write error before the rename puts the file in place.
        file.close();
        if (!file) throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot rename " + temporary + " to " + path);
    }
}

std::vector<uint8_t> MmdbWriter::encode(const MmdbValue& value) {
    std::vector<uint8_t> out;
    struct Visitor {
        std::vector<uint8_t>& out;
        void operator()(bool v) const { appendControl(out, kBoolean, v ? 1 : 0); }
        void operator()(int64_t v) const {
            if (v < 0) {
                if (v < std::numeric_limits<int32_t>::min()) {
                    throw std::invalid_argument("integer below the int32 range");
                }
                appendControl(out, kInt32, 4);
                // Negative numbers take all four bytes in two's complement: -1 is stored as FF FF
                // FF FF.
                appendBigEndian(out, static_cast<uint32_t>(static_cast<int32_t>(v)), 4);
            } else if (v <= std::numeric_limits<uint32_t>::max()) {
                appendUnsigned(out, kUint32, static_cast<uint64_t>(v));
            } else {
                appendUnsigned(out, kUint64, static_cast<uint64_t>(v));
            }
        }
        void operator()(const MmdbBigUnsigned& v) const {
            // When high is used, low must keep its full 8 bytes, zeros included, or the digits of
            // high would shift. High 1 and low 5 give 9 bytes: 01, seven zeros, 05.
            size_t n = v.high ? 8 + minimalByteCount(v.high) : minimalByteCount(v.low);
            appendControl(out, kUint128, n);
            if (v.high) {
                appendBigEndian(out, v.high, n - 8);
                appendBigEndian(out, v.low, 8);
            } else {
                appendBigEndian(out, v.low, n);
            }
        }
        void operator()(double v) const {
            uint64_t bits;
            static_assert(sizeof bits == sizeof v);
            std::memcpy(&bits, &v, sizeof bits);
            appendControl(out, kDouble, 8);
            appendBigEndian(out, bits, 8);
        }
        void operator()(const std::string& v) const {
            if (!isValidUtf8(v)) throw std::invalid_argument("text is not UTF-8");
            appendText(out, v);
        }
        void operator()(const MmdbBytes& v) const {
            appendControl(out, kBytes, v.size());
            out.insert(out.end(), v.begin(), v.end());
        }
        void operator()(const MmdbList& v) const {
            appendControl(out, kArray, v.size());
            // The visitor passes itself on, so nested members are appended to the same buffer, and
            // the recursion is as deep as the value.
            for (const MmdbValue& member : v) std::visit(*this, member.storage());
        }
        void operator()(const MmdbMap& v) const {
            appendControl(out, kMap, v.size());
            for (const auto& [name, member] : v) {
                (*this)(name);
                std::visit(*this, member.storage());
            }
        }
    };
    std::visit(Visitor{out}, value.storage());
    return out;
}

// Sizes below 29 fit in the control byte. Larger ones store 29, 30 or 31 there and the remainder
// in 1, 2 or 3 further bytes. A map of 300 entries gives FE 00 0F, since 300 - 285 = 15. For
// containers the size counts entries, not bytes.
void MmdbWriter::appendControl(std::vector<uint8_t>& out, int type, size_t size) {
    if (type < 2 || type > 255 + 7) throw std::invalid_argument("bad type");
    uint8_t sizeBits;
    size_t extraBytes = 0;
    size_t extraValue = 0;
    if (size < 29) {
        sizeBits = static_cast<uint8_t>(size);
    } else if (size < 285) {
        sizeBits = 29, extraBytes = 1, extraValue = size - 29;
    } else if (size < 65821) {
        sizeBits = 30, extraBytes = 2, extraValue = size - 285;
    } else if (size < 65821 + (size_t{1} << 24)) {
        sizeBits = 31, extraBytes = 3, extraValue = size - 65821;
    } else {
        throw std::length_error("value too large for the format");
    }
    if (type <= 7) {
        out.push_back(static_cast<uint8_t>(type << 5 | sizeBits));
    } else {
        // The type bits stay zero to announce the extra type byte, which precedes any size bytes.
        // A true boolean, type 14 with size 1, is 01 07.
        out.push_back(sizeBits);
        out.push_back(static_cast<uint8_t>(type - 7));
    }
    appendBigEndian(out, extraValue, extraBytes);
}

// Each of the first three forms keeps the top three bits of its number in the first byte and
// starts where the shorter form ends. Offset 2047 is 27 FF, offset 2048 is 28 00 00, and offset
// 3000 stores 952 as 28 03 B8.
void MmdbWriter::appendPointer(std::vector<uint8_t>& out, uint32_t offset) {
    if (offset < 2048) {
        out.push_back(static_cast<uint8_t>(0x20 | offset >> 8));
        out.push_back(static_cast<uint8_t>(offset));
    } else if (offset < 526336) {
        uint32_t v = offset - 2048;
        out.push_back(static_cast<uint8_t>(0x20 | 1 << 3 | v >> 16));
        appendBigEndian(out, v & 0xFFFF, 2);
    } else if (offset < 526336 + (uint32_t{1} << 27)) {
        uint32_t v = offset - 526336;
        out.push_back(static_cast<uint8_t>(0x20 | 2 << 3 | v >> 24));
        appendBigEndian(out, v & 0xFFFFFF, 3);
    } else {
        // The longest form stores the offset itself, with nothing subtracted and the low three
        // bits of the first byte left at zero.
        out.push_back(0x20 | 3 << 3);
        appendBigEndian(out, offset, 4);
    }
}

}  // namespace tovrel
