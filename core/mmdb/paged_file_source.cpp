/*
 * Gives page-wise read access to a mapped file or to a byte vector, with m_bytes pointing at
 * whichever is in use. page() finds a page through m_slotByPage, fills a slot on a miss and reuses
 * the least recently used one when all are taken. Slots hold pointers into m_bytes, not copies, so
 * close() must drop them together with the bytes. Range checks throw FormatError.
 */
#include "core/mmdb/paged_file_source.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/base/format_error.h"

namespace tovrel {
namespace {

[[noreturn]] void failPastEnd() { throw FormatError("read past the end of the file"); }

}  // namespace

PagedFileSource::PagedFileSource() { m_slots.reserve(kCapacity); }

// Because the delegated constructor has finished, an exception later in this body still runs the
// destructor, which unmaps whatever m_mapping holds.
PagedFileSource::PagedFileSource(const std::string& path) : PagedFileSource() {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FormatError("cannot open " + path + ": " + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < 0) {
        ::close(fd);
        throw FormatError("cannot read the length of " + path);
    }
    m_size = static_cast<uint64_t>(status.st_size);
    // mmap() rejects a length of zero, so an empty file stays unmapped; it has no pages, and
    // page() then refuses any index.
    if (m_size > 0) {
        void* mapping = ::mmap(nullptr, static_cast<size_t>(m_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping == MAP_FAILED) {
            // Saved first, since close() may change errno.
            const int error = errno;
            ::close(fd);
            throw FormatError("cannot map " + path + ": " + std::strerror(error));
        }
        m_mapping = mapping;
        m_bytes = static_cast<const uint8_t*>(mapping);
    }
    // The mapping keeps the file; the descriptor is no longer needed.
    ::close(fd);
    m_open = true;
    // Rounds up so that a partial last page gets an entry too; -1 marks a page without a slot.
    m_slotByPage.assign(static_cast<size_t>((m_size + kPageSize - 1) / kPageSize), int16_t{-1});
}

PagedFileSource PagedFileSource::fromBytes(std::vector<uint8_t> bytes) {
    PagedFileSource source;
    source.m_memory = std::move(bytes);
    source.m_bytes = source.m_memory.data();
    source.m_open = true;
    source.m_size = source.m_memory.size();
    source.m_slotByPage.assign(static_cast<size_t>((source.m_size + kPageSize - 1) / kPageSize),
                               int16_t{-1});
    return source;
}

PagedFileSource::PagedFileSource(PagedFileSource&& other) noexcept { *this = std::move(other); }

PagedFileSource& PagedFileSource::operator=(PagedFileSource&& other) noexcept {
    if (this == &other) return *this;
    // Must come before m_size is overwritten, because munmap() needs the length of the old
    // mapping.
    close();
    // A vector's bytes stay where they are when it moves, so every pointer into them holds.
    m_memory = std::move(other.m_memory);
    m_bytes = std::exchange(other.m_bytes, nullptr);
    m_mapping = std::exchange(other.m_mapping, nullptr);
    m_open = std::exchange(other.m_open, false);
    m_size = other.m_size;
    m_slotByPage = std::move(other.m_slotByPage);
    m_slots = std::move(other.m_slots);
    m_lastUse = other.m_lastUse;
    m_clock = other.m_clock;
    m_pageReads = other.m_pageReads;
    m_recent[0] = std::exchange(other.m_recent[0], Recent{});
    m_recent[1] = std::exchange(other.m_recent[1], Recent{});
    other.m_slots.reserve(kCapacity);
    return *this;
}

PagedFileSource::~PagedFileSource() { close(); }

void PagedFileSource::close() {
    if (m_mapping) ::munmap(m_mapping, static_cast<size_t>(m_size));
    m_mapping = nullptr;
    m_bytes = nullptr;
    m_open = false;
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_slots.clear();
    std::fill(m_slotByPage.begin(), m_slotByPage.end(), int16_t{-1});
    forgetRecent();
}

void PagedFileSource::forgetRecent() { m_recent[0] = m_recent[1] = Recent{}; }

int32_t PagedFileSource::oldestSlot() const {
    // Only the first m_slots.size() entries belong to slots in use; the rest could wrongly win as
    // the minimum.
    const auto oldest = std::min_element(m_lastUse.begin(), m_lastUse.begin() + m_slots.size());
    return static_cast<int32_t>(oldest - m_lastUse.begin());
}

const uint8_t* PagedFileSource::page(uint64_t index, uint64_t within) {
    if (!m_open) throw FormatError("the database is closed");
    if (index >= m_slotByPage.size()) failPastEnd();
    int32_t slot = m_slotByPage[index];
    if (slot < 0) {
        if (m_slots.size() < kCapacity) {
            slot = static_cast<int32_t>(m_slots.size());
            m_slots.emplace_back();
        } else {
            slot = oldestSlot();
            // The evicted page must lose its entry, or a later lookup would return the new page's
            // bytes for it. Recent entries for this slot go too, since the comparison by slot
            // number below would take them for current.
            m_slotByPage[m_slots[static_cast<size_t>(slot)].page] = -1;
            for (Recent& recent : m_recent) {
                if (recent.slot == slot) recent = Recent{};
            }
        }
        Slot& fresh = m_slots[static_cast<size_t>(slot)];
        const uint64_t start = index * kPageSize;
        fresh.data = m_bytes + start;
        fresh.page = index;
        fresh.length = std::min(kPageSize, m_size - start);
        // Slot numbers are stored as int16_t, so kCapacity may not exceed 32768.
        m_slotByPage[index] = static_cast<int16_t>(slot);
        ++m_pageReads;
    }
    m_lastUse[static_cast<size_t>(slot)] = ++m_clock;
    const Slot& current = m_slots[static_cast<size_t>(slot)];
    // The last page can be shorter than kPageSize, so the position is checked against its real
    // length.
    if (within >= current.length) failPastEnd();
    if (m_recent[0].slot != slot) {
        // The former front entry moves back, so alternating between two pages keeps both here.
        m_recent[1] = m_recent[0];
        m_recent[0] = Recent{index, current.length, current.data, slot};
    }
    return current.data + within;
}

void PagedFileSource::copyTo(uint64_t offset, size_t length, uint8_t* out) {
    while (length > 0) {
        std::span<const uint8_t> chunk = bytesFrom(offset);
        // A request may cross pages, so each pass copies no more than the current chunk holds and
        // continues behind it.
        size_t n = std::min(length, chunk.size());
        std::memcpy(out, chunk.data(), n);
        out += n;
        offset += n;
        length -= n;
    }
}

std::vector<uint8_t> PagedFileSource::range(uint64_t offset, size_t length) {
    // Refuse before allocating: a declared length is untrusted.
    if (offset > m_size || length > m_size - offset) failPastEnd();
    std::vector<uint8_t> out(length);
    copyTo(offset, length, out.data());
    return out;
}

}  // namespace tovrel
