/*
 * Finds the metadata near the end of a MaxMind DB file, derives the file's layout from it, and
 * answers lookups by walking a binary tree one address bit at a time to a value in the data
 * section. The constructor does the marker search, the metadata checks and the layout arithmetic
 * in that order, and lookups rely on the bounds it established. Each decode gets a new Decoder and
 * so a full memory budget, while the table of checked texts belongs to the reader and carries over
 * between lookups. Failures are thrown as FormatError from wherever they are noticed.
 */
#include "core/mmdb/mmdb_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/format_error.h"
#include "core/mmdb/utf8.h"

namespace tovrel {
namespace {

constexpr uint8_t kMarker[14] = {0xAB, 0xCD, 0xEF, 'M', 'a', 'x', 'M',
                                 'i',  'n',  'd',  '.', 'c', 'o', 'm'};
// Only markers starting in the last 128 KiB are considered, which bounds the scan of a large file
// that has none.
constexpr uint64_t kMarkerSearchSpan = 131072;
// The gap between the search tree and the data section; tree records that point into it are
// refused.
constexpr uint64_t kSeparatorSize = 16;
// Values nested deeper than this are refused: a cycle of pointers through containers would
// otherwise recurse without end.
constexpr int kMaxDepth = 512;
// The memory one decode may take: twice the file's size and a little more. Far more than any
// record of a location database needs, and it keeps a crafted file from taking gigabytes.
constexpr uint64_t kBudgetFloor = uint64_t{1} << 20;

[[noreturn]] void fail(const std::string& message) { throw FormatError(message); }

std::string at(uint64_t offset) { return " at " + std::to_string(offset); }

// Decodes values of the data section or the metadata. Pointers count from base.
class Decoder {
  public:
    // Values lie in [base, end): the data section ends at the metadata marker, the metadata at
    // the end of the file.
    Decoder(PagedFileSource& source, uint64_t base, uint64_t end, ValidTexts* validTexts = nullptr)
        : m_source(source),
          m_validTexts(validTexts),
          m_base(base),
          m_end(end),
          // Pointers let a small file describe a huge value (a DAG of shared containers):
          // the budget counts the bytes a decode allocates, charged before they are.
          m_budget(2 * source.size() + kBudgetFloor) {}

    // Entry point for a whole value: depth starts at 1, and the position after the value is
    // dropped because nothing follows it.
    void decode(uint64_t offset, MmdbValue& out) {
        uint64_t next = 0;
        decode(offset, 1, false, next, out);
    }

  private:
    // Tests against m_end rather than the file size, so a value in the data section cannot run on
    // into the marker or the metadata.
    uint8_t byte(uint64_t offset) {
        if (offset >= m_end) failPastEnd();
        return m_source.byteAt(offset);
    }

    // The metadata decoder is the one whose range ends at the file's end, so m_end tells which
    // message fits.
    [[noreturn]] void failPastEnd() const {
        fail(m_end == m_source.size() ? "read past the end of the file"
                                      : "read past the end of the data section");
    }

    // A size of 0 gives 0, which is how an integer with no payload bytes decodes. Callers keep
    // size at 8 or less, or high bytes would be shifted out.
    uint64_t bigEndian(uint64_t offset, uint64_t size) {
        uint64_t value = 0;
        for (uint64_t i = 0; i < size; ++i) value = value << 8 | byte(offset + i);
        return value;
    }

    void spend(uint64_t bytes, uint64_t offset) {
        // Compared before subtracting, since the unsigned budget would otherwise wrap to a huge
        // value.
        if (bytes > m_budget) fail("data expands past the decode limit" + at(offset));
        m_budget -= bytes;
    }

    // Charges the room for a container's declared entries before it is reserved: every entry
    // will be stored, so a container that could not be held fails before anything is allocated.
    void spendEntries(uint64_t count, uint64_t entryBytes, uint64_t offset) {
        // Dividing the budget avoids the overflow that count * entryBytes could have before the
        // check.
        if (count > m_budget / entryBytes) fail("data expands past the decode limit" + at(offset));
        m_budget -= count * entryBytes;
    }

    // An offset beyond the end yields 0 instead of a wrapped, enormous difference.
    uint64_t remaining(uint64_t offset) const { return offset < m_end ? m_end - offset : 0; }

    // Follows a pointer at offset (control byte already read) and returns its target.
    uint64_t pointerTarget(uint8_t control, uint64_t offset, uint64_t& next) {
        // ss selects the pointer's length and vvv supplies its top bits in the three shorter
        // forms. Control byte 0x28 has ss 1 and vvv 0; followed by 0x00 0x05 it gives 5 + 2048 =
        // 2053.
        const int ss = (control >> 3) & 3;
        const uint64_t vvv = control & 7u;
        uint64_t pointer;
        switch (ss) {
            case 0:
                pointer = vvv << 8 | byte(offset);
                break;
            case 1:
                // Each longer form starts where the shorter one stops: the first covers 11 bits,
                // or 2048 values, and this one adds 19 bits, so the next begins at 2048 + 524288 =
                // 526336.
                pointer = (vvv << 16 | bigEndian(offset, 2)) + 2048;
                break;
            case 2:
                pointer = (vvv << 24 | bigEndian(offset, 3)) + 526336;
                break;
            // The longest form takes all 32 bits from the payload and ignores vvv.
            default:
                pointer = bigEndian(offset, 4);
                break;
        }
        // The position after the pointer's own ss + 1 bytes, not after its target: the enclosing
        // container continues there.
        next = offset + static_cast<uint64_t>(ss) + 1;
        return m_base + pointer;
    }

    // Reads the type and size after the control byte; offset moves to the payload.
    int typeAndSize(uint8_t control, uint64_t& offset, uint64_t& size) {
        int type = control >> 5;
        // Type 0 marks an extended type held in the next byte, so a byte of 4 means type 11. It
        // must be read before any size bytes, which come after it.
        if (type == 0) type = byte(offset++) + 7;
        size = control & 0x1Fu;
        // Sizes up to 28 fit in the control byte. The values 29, 30 and 31 announce one, two or
        // three more bytes, each range starting after the previous: 30 followed by 0x00 0x0A is
        // 285 + 10 = 295.
        if (size == 29) {
            size = 29 + byte(offset);
            offset += 1;
        } else if (size == 30) {
            size = 285 + bigEndian(offset, 2);
            offset += 2;
        } else if (size == 31) {
            size = 65821 + bigEndian(offset, 3);
            offset += 3;
        }
        return type;
    }

    void readText(uint64_t start, uint64_t offset, uint64_t size, std::string& out) {
        // The length is checked against the range and then charged before any text is allocated,
        // so a false length costs no memory.
        if (size > remaining(offset)) failPastEnd();
        spend(size, start);
        // An empty text asks for no page, as its offset may already be the end of the range.
        std::span<const uint8_t> page =
            size ? m_source.bytesFrom(offset) : std::span<const uint8_t>();
        if (page.size() >= size) {
            // Most texts lie within one page: check and copy them from the cache directly.
            std::string_view text(reinterpret_cast<const char*>(page.data()),
                                  static_cast<size_t>(size));
            if (!knownValid(offset, size) && !isValidUtf8(text)) {
                fail("invalid UTF-8 text" + at(start));
            }
            // Reached only with a text that is valid, so an entry in the table always stands for a
            // passed check.
            remember(offset, size);
            out.assign(text);
            return;
        }
        // A text that crosses a page boundary is assembled first and then checked; it is not
        // remembered, so it is checked on each read.
        out.resize(static_cast<size_t>(size));
        m_source.copyTo(offset, static_cast<size_t>(size), reinterpret_cast<uint8_t*>(out.data()));
        if (!isValidUtf8(out)) fail("invalid UTF-8 text" + at(start));
    }

    // A map key: a text, directly or through one pointer.
    std::string key(uint64_t offset, int depth, uint64_t& next) {
        // Kept for error messages and to tell a direct key from one reached through a pointer.
        const uint64_t start = offset;
        if (depth > kMaxDepth) fail("data nested deeper than 512 levels" + at(start));
        uint8_t control = byte(offset++);
        uint64_t target = start;
        // One hop is allowed. pointerTarget sets next to the byte after the pointer, while offset
        // moves away to the target.
        if (control >> 5 == 1) {
            target = pointerTarget(control, offset, next);
            offset = target;
            control = byte(offset++);
            if (control >> 5 == 1) fail("pointer to a pointer" + at(target));
        }
        uint64_t size = 0;
        int type = typeAndSize(control, offset, size);
        if (type != 2) fail("map key is not a text" + at(start));
        std::string text;
        readText(target, offset, size, text);
        // Only a direct key ends where its text ends. After a pointer, next is already right and
        // must not be overwritten. A pointer to itself cannot get here, as it fails as a pointer
        // to a pointer.
        if (target == start) next = offset + size;
        return text;
    }

    // Reads one value into out and sets next to the position after it in the enclosing stream,
    // which containers need to find their next entry. depth counts nesting and viaPointer says
    // that a pointer led here.
    void decode(uint64_t offset, int depth, bool viaPointer, uint64_t& next, MmdbValue& out) {
        const uint64_t start = offset;
        if (depth > kMaxDepth) fail("data nested deeper than 512 levels" + at(start));
        const uint8_t control = byte(offset++);
        if (control >> 5 == 1) {
            // The format forbids a pointer to a pointer; following one would allow loops.
            if (viaPointer) fail("pointer to a pointer" + at(start));
            uint64_t ignored = 0;
            // The end of the target goes to ignored, because next already holds the end of the
            // pointer. Depth stays the same: a pointer cannot follow a pointer, so any cycle must
            // pass through a container, which adds a level.
            decode(pointerTarget(control, offset, next), depth, true, ignored, out);
            return;
        }
        uint64_t size = 0;
        const int type = typeAndSize(control, offset, size);
        // Scalars live in the slot their container paid for; only what they allocate is charged.
        MmdbValue::Storage& storage = out.storage();

        // An integer may be stored in fewer bytes than its type allows, so only the upper limit is
        // tested.
        auto checkWidth = [&](uint64_t maxBytes, const char* name) {
            if (size > maxBytes) {
                fail("bad size " + std::to_string(size) + " for " + name + at(start));
            }
        };
        // Refuses a declared count that the remaining bytes cannot hold even at the smallest entry
        // size. With 10 bytes left, a map of 6 entries fails, since a key and a value take at
        // least one byte each.
        auto payloadFits = [&](uint64_t minBytes, const char* name) {
            if (size > remaining(offset) / minBytes) {
                fail(std::string(name) + " of " + std::to_string(size) + " entries" + at(start) +
                     " runs past the end of the data");
            }
        };

        switch (type) {
            case 2:
                // The string is created in the slot first and filled there, which saves a move.
                readText(start, offset, size, storage.emplace<std::string>());
                next = offset + size;
                return;
            case 3: {
                // The format fixes a double at 8 bytes; any other size desynchronises the stream.
                if (size != 8) checkWidth(0, "double");
                uint64_t bits = bigEndian(offset, 8);
                double value;
                std::memcpy(&value, &bits, sizeof value);
                storage.emplace<double>(value);
                next = offset + 8;
                return;
            }
            case 4:
                // Same order as for texts: bounds, then budget, then the copy.
                if (size > remaining(offset)) failPastEnd();
                spend(size, start);
                storage.emplace<MmdbBytes>(m_source.range(offset, static_cast<size_t>(size)));
                next = offset + size;
                return;
            case 5:
            case 6:
            case 9: {
                checkWidth(type == 5   ? 2
                           : type == 6 ? 4
                                       : 8,
                           type == 5   ? "uint16"
                           : type == 6 ? "uint32"
                                       : "uint64");
                uint64_t value = bigEndian(offset, size);
                next = offset + size;
                // Values up to INT64_MAX are stored as int64_t whatever their width in the file;
                // from 2^63 on they would turn negative, so they take the big form with high set
                // to 0.
                if (value > static_cast<uint64_t>(INT64_MAX)) {
                    storage.emplace<MmdbBigUnsigned>(MmdbBigUnsigned{0, value});
                } else {
                    storage.emplace<int64_t>(static_cast<int64_t>(value));
                }
                return;
            }
            case 8: {
                checkWidth(4, "int32");
                uint64_t value = bigEndian(offset, size);
                next = offset + size;
                int64_t result = static_cast<int64_t>(value);
                // Only a full four-byte value carries a sign: 0xFFFFFFFF becomes 4294967295 -
                // 4294967296 = -1, while the single byte 0xFF stays 255.
                if (size == 4 && (value & 0x80000000u)) result -= int64_t{1} << 32;
                storage.emplace<int64_t>(result);
                return;
            }
            case 10: {
                checkWidth(16, "uint128");
                MmdbBigUnsigned value;
                // Shifts a 128-bit number left by one byte per step. high has to take the top byte
                // of low before low is shifted, or that byte is lost. Small values keep the big
                // form too, unlike the narrower unsigned types.
                for (uint64_t i = 0; i < size; ++i) {
                    value.high = value.high << 8 | value.low >> 56;
                    value.low = value.low << 8 | byte(offset + i);
                }
                storage.emplace<MmdbBigUnsigned>(value);
                next = offset + size;
                return;
            }
            case 7: {
                // The count is tested against the input and then against the budget before reserve
                // acts on it.
                payloadFits(2, "map");
                spendEntries(size, sizeof(MmdbMap::Entry), start);
                MmdbMap& map = storage.emplace<MmdbMap>();
                map.reserve(static_cast<size_t>(size));
                uint64_t cursor = offset;
                for (uint64_t i = 0; i < size; ++i) {
                    // The key is read in its own statement because it moves cursor to the value.
                    // Passing cursor twice works since the offset is taken by value and next by
                    // reference.
                    std::string name = key(cursor, depth + 1, cursor);
                    // The value is decoded straight into the new entry. Repeated keys are all
                    // kept, and find returns the first.
                    decode(cursor, depth + 1, false, cursor, map.appendSlot(std::move(name)));
                }
                next = cursor;
                return;
            }
            case 11: {
                payloadFits(1, "array");
                // Each element's slot is paid for here, so a nested scalar is not charged again.
                spendEntries(size, sizeof(MmdbValue), start);
                MmdbList& list = storage.emplace<MmdbList>();
                list.reserve(static_cast<size_t>(size));
                uint64_t cursor = offset;
                for (uint64_t i = 0; i < size; ++i) {
                    decode(cursor, depth + 1, false, cursor, list.emplace_back());
                }
                next = cursor;
                return;
            }
            case 14:
                // The size field itself is the value and there is no payload, so the next value
                // starts at offset.
                storage.emplace<bool>(size != 0);
                next = offset;
                return;
            case 15: {
                if (size != 4) checkWidth(0, "float");
                uint32_t bits = static_cast<uint32_t>(bigEndian(offset, 4));
                float value;
                std::memcpy(&value, &bits, sizeof value);
                // Widened so that callers meet a single floating-point type.
                storage.emplace<double>(static_cast<double>(value));
                next = offset + 4;
                return;
            }
            // Types 12, 13 and anything above 15 end here.
            default:
                fail("unknown data type " + std::to_string(type) + at(start));
        }
    }

    // Texts shared through pointers (every map key, most values) are checked once per reader:
    // the file does not change under it.
    // Keyed by offset and length: two control bytes can put texts of different lengths at the
    // same offset.
    bool knownValid(uint64_t offset, uint64_t size) const {
        // Offsets 1024 apart share a slot, such as 5 and 1029. Comparing the full offset and
        // length makes a collision cost a repeated check, never a wrong answer.
        return m_validTexts &&
               (*m_validTexts)[offset % m_validTexts->size()] == ValidText{offset + 1, size};
    }
    void remember(uint64_t offset, uint64_t size) {
        if (m_validTexts) (*m_validTexts)[offset % m_validTexts->size()] = {offset + 1, size};
    }

    PagedFileSource& m_source;
    // Null while the metadata is decoded, which turns the lookup and the recording of checked
    // texts off.
    ValidTexts* m_validTexts;
    uint64_t m_base;
    uint64_t m_end;
    // What is left for this decode; charges are not given back.
    uint64_t m_budget;
};

// Prints the stored number for error messages, including a big one that metadataInteger has
// replaced by INT64_MAX.
std::string integerText(const MmdbValue& value) {
    if (const int64_t* v = value.asInt()) return std::to_string(*v);
    if (const auto* big = value.get<MmdbBigUnsigned>()) return big->toString();
    return "";
}

// A metadata integer; a big unsigned one comes back as INT64_MAX, which no check accepts.
int64_t metadataInteger(const MmdbMap& metadata, const char* key) {
    const MmdbValue* value = metadata.find(key);
    if (value) {
        if (const int64_t* v = value->asInt()) return *v;
        if (value->is<MmdbBigUnsigned>()) return INT64_MAX;
    }
    fail(std::string("metadata has no integer ") + key);
}

}  // namespace

MmdbReader::MmdbReader(PagedFileSource source) : m_source(std::move(source)) {
    const uint64_t size = m_source.size();
    bool found = false;
    if (size >= sizeof kMarker) {
        const uint64_t lowest = size > kMarkerSearchSpan ? size - kMarkerSearchSpan : 0;
        // Scans backwards, so the last marker wins. The start is one too high because the test
        // decrements first: with 100 bytes, 87 is compared and 86 is the first position tried,
        // where the 14 bytes just fit.
        for (uint64_t position = size - sizeof kMarker + 1; position-- > lowest;) {
            if (m_source.byteAt(position) != kMarker[0]) continue;
            size_t i = 1;
            while (i < sizeof kMarker && m_source.byteAt(position + i) == kMarker[i]) ++i;
            if (i == sizeof kMarker) {
                // Points past the marker, so it is at least 14 and subtracting the marker's length
                // later cannot wrap.
                m_metadataStart = position + sizeof kMarker;
                found = true;
                break;
            }
        }
    }
    if (!found) fail("metadata marker not found");

    MmdbValue metadata;
    Decoder(m_source, m_metadataStart, size).decode(m_metadataStart, metadata);
    if (!metadata.isMap()) fail("metadata is not a map");
    m_metadata = std::move(*std::get_if<MmdbMap>(&metadata.storage()));

    const int64_t nodeCount = metadataInteger(m_metadata, "node_count");
    const int64_t recordSize = metadataInteger(m_metadata, "record_size");
    const int64_t ipVersion = metadataInteger(m_metadata, "ip_version");
    // readNode relies on this: its default branch treats whatever is not 24 or 28 as 32.
    if (recordSize != 24 && recordSize != 28 && recordSize != 32) {
        fail("unsupported record_size " + integerText(*m_metadata.find("record_size")));
    }
    if (ipVersion != 4 && ipVersion != 6) {
        fail("bad ip_version " + integerText(*m_metadata.find("ip_version")));
    }
    if (nodeCount < 0) fail("bad node_count " + std::to_string(nodeCount));
    m_recordSize = static_cast<int>(recordSize);
    m_ipVersion = static_cast<int>(ipVersion);
    // Two records per node: 6, 7 or 8 bytes for record sizes 24, 28 and 32.
    m_nodeByteSize = static_cast<uint64_t>(m_recordSize) * 2 / 8;
    // Bounded first so the products below cannot overflow.
    if (static_cast<uint64_t>(nodeCount) > size) fail("node_count exceeds the file size");
    m_nodeCount = static_cast<uint64_t>(nodeCount);
    m_searchTreeSize = m_nodeByteSize * m_nodeCount;
    m_dataSectionStart = m_searchTreeSize + kSeparatorSize;
    // Once this holds, any node below m_nodeCount lies wholly within the file, which readNode
    // depends on.
    if (size < m_dataSectionStart) fail("node_count exceeds the file size");
    // An empty data section, starting exactly at the marker, is still accepted.
    if (m_dataSectionStart > m_metadataStart - sizeof kMarker) {
        fail("search tree overlaps the metadata");
    }

    if (m_ipVersion == 6) {
        uint64_t node = 0;
        int bits = 0;
        // Follows the zero branch up to 96 times but stops early when a record leaves the tree.
        // The depth reached is kept with the node, since a lookup has to report how many bits were
        // used.
        while (bits < 96 && node < m_nodeCount) {
            uint64_t left = 0;
            uint64_t right = 0;
            readNode(node, left, right);
            node = left;
            ++bits;
        }
        m_ipv4StartNode = node;
        m_ipv4StartBits = bits;
    }
}

// The caller must ensure node < m_nodeCount; both tree walks test it before each call.
void MmdbReader::readNode(uint64_t node, uint64_t& left, uint64_t& right) {
    const uint64_t offset = node * m_nodeByteSize;
    std::span<const uint8_t> span = m_source.bytesFrom(offset);
    // Eight bytes hold the largest node, that of 32-bit records.
    uint8_t copy[8];
    const uint8_t* b = span.data();
    if (span.size() < m_nodeByteSize) {
        // The node straddles two pages.
        m_source.copyTo(offset, static_cast<size_t>(m_nodeByteSize), copy);
        b = copy;
    }
    switch (m_recordSize) {
        case 24:
            left = uint64_t{b[0]} << 16 | uint64_t{b[1]} << 8 | b[2];
            right = uint64_t{b[3]} << 16 | uint64_t{b[4]} << 8 | b[5];
            break;
        case 28:
            // The two 28-bit records share the middle byte: its high half tops the left one and
            // its low half the right one. Bytes 01 02 03 AB 04 05 06 give 0xA010203 and 0xB040506.
            left = uint64_t{b[3] & 0xF0u} << 20 | uint64_t{b[0]} << 16 | uint64_t{b[1]} << 8 | b[2];
            right =
                uint64_t{b[3] & 0x0Fu} << 24 | uint64_t{b[4]} << 16 | uint64_t{b[5]} << 8 | b[6];
            break;
        default:
            left = uint64_t{b[0]} << 24 | uint64_t{b[1]} << 16 | uint64_t{b[2]} << 8 | b[3];
            right = uint64_t{b[4]} << 24 | uint64_t{b[5]} << 16 | uint64_t{b[6]} << 8 | b[7];
            break;
    }
}

std::optional<MmdbValue> MmdbReader::lookup(std::string_view address) {
    std::optional<MmdbMatch> match = lookupWithPrefix(address);
    if (!match) return std::nullopt;
    return std::move(match->value);
}

std::optional<MmdbMatch> MmdbReader::lookupWithPrefix(std::string_view address) {
    std::optional<IpAddress> parsed = parseIpAddress(address);
    // Malformed text is an error, unlike a well-formed address that has no entry, which gives
    // nullopt.
    if (!parsed) fail("bad IP " + std::string(address));
    return lookupWithPrefix(*parsed);
}

std::optional<MmdbMatch> MmdbReader::lookupWithPrefix(const IpAddress& address) {
    // size is a public field that a caller can set freely, and it drives the loop that indexes
    // bytes.
    if (address.size != 4 && address.size != 16) fail("bad IP address size");
    uint64_t node = 0;
    int bitsUsed = 0;
    const bool ipv4InIpv6 = address.isV4() && m_ipVersion == 6;
    if (ipv4InIpv6) {
        // The walk over the 96 leading zero bits is the same for every IPv4 address.
        node = m_ipv4StartNode;
        // Counting from the bits already walked keeps bitsUsed a depth from the root: 24 more bits
        // after 96 make 120, reported as /24.
        bitsUsed = m_ipv4StartBits;
    } else if (!address.isV4() && m_ipVersion == 4) {
        fail("IPv6 lookup in an IPv4-only database");
    }
    const int bitCount = address.size * 8;
    for (int i = 0; i < bitCount && node < m_nodeCount; ++i) {
        uint64_t left = 0;
        uint64_t right = 0;
        readNode(node, left, right);
        // Bits are taken from the most significant end: for i = 10 that is byte 1 shifted right by
        // 5.
        node = (address.bytes[static_cast<size_t>(i >> 3)] >> (7 - (i & 7)) & 1) ? right : left;
        ++bitsUsed;
    }
    // A record equal to the node count means no data. A smaller one after the last bit means the
    // tree is deeper than the address is long, and a larger one is a data pointer.
    if (node == m_nodeCount) return std::nullopt;
    if (node < m_nodeCount) fail("corrupt search tree");
    if (node - m_nodeCount < kSeparatorSize) fail("record points into the data section separator");
    // Records count data positions from the node count, with the separator included. With 1000
    // nodes of 6 bytes, record 1016 gives 1016 + 6000 - 1000 = 6016, the first byte of the data
    // section.
    const uint64_t offset = node + m_searchTreeSize - m_nodeCount;
    if (offset >= m_source.size()) fail("data pointer past the end of the file");

    MmdbMatch match;
    // The range ends where the marker begins, so an offset inside the metadata passes the
    // file-size test above but fails on the decoder's first read.
    Decoder(m_source, m_dataSectionStart, m_metadataStart - sizeof kMarker, &m_validTexts)
        .decode(offset, match.value);
    // A network wider than ::/96 holds every IPv4 address: /0 in IPv4 terms.
    match.prefixLength = ipv4InIpv6 ? std::max(bitsUsed - 96, 0) : bitsUsed;
    return match;
}

void MmdbReader::close() { m_source.close(); }

}  // namespace tovrel
