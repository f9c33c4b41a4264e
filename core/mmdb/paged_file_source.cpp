#include "core/mmdb/paged_file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/mmdb/format_error.h"

namespace tovrel {
namespace {

[[noreturn]] void failPastEnd() { throw FormatError("read past the end of the file"); }

}  // namespace

PagedFileSource::PagedFileSource(const std::string& path) {
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) throw FormatError("cannot open " + path + ": " + std::strerror(errno));
    // Pages are read straight into the cache; a stdio buffer would only add a copy.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    long length = -1;
    if (std::fseek(m_file, 0, SEEK_END) == 0) length = std::ftell(m_file);
    if (length < 0) {
        std::fclose(m_file);
        m_file = nullptr;
        throw FormatError("cannot read the length of " + path);
    }
    m_size = static_cast<uint64_t>(length);
    m_open = true;
    m_slotByPage.assign(static_cast<size_t>((m_size + kPageSize - 1) / kPageSize), int16_t{-1});
}

PagedFileSource PagedFileSource::fromBytes(std::vector<uint8_t> bytes) {
    PagedFileSource source;
    source.m_memory = std::move(bytes);
    source.m_inMemory = true;
    source.m_open = true;
    source.m_size = source.m_memory.size();
    source.m_slotByPage.assign(static_cast<size_t>((source.m_size + kPageSize - 1) / kPageSize),
                               int16_t{-1});
    return source;
}

PagedFileSource::PagedFileSource(PagedFileSource&& other) noexcept { *this = std::move(other); }

PagedFileSource& PagedFileSource::operator=(PagedFileSource&& other) noexcept {
    if (this == &other) return *this;
    close();
    m_file = std::exchange(other.m_file, nullptr);
    m_memory = std::move(other.m_memory);
    m_inMemory = other.m_inMemory;
    m_open = std::exchange(other.m_open, false);
    m_size = other.m_size;
    m_slotByPage = std::move(other.m_slotByPage);
    m_slots = std::move(other.m_slots);
    m_newest = std::exchange(other.m_newest, -1);
    m_oldest = std::exchange(other.m_oldest, -1);
    m_pageReads = other.m_pageReads;
    m_recentPage = std::exchange(other.m_recentPage, UINT64_MAX);
    m_recentLength = std::exchange(other.m_recentLength, 0);
    m_recentData = std::exchange(other.m_recentData, nullptr);
    return *this;
}

PagedFileSource::~PagedFileSource() { close(); }

void PagedFileSource::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_open = false;
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_slots.clear();
    std::fill(m_slotByPage.begin(), m_slotByPage.end(), int16_t{-1});
    m_newest = m_oldest = -1;
    m_recentPage = UINT64_MAX;
    m_recentLength = 0;
    m_recentData = nullptr;
}

const uint8_t* PagedFileSource::page(uint64_t index, uint64_t within) {
    if (!m_open) throw FormatError("the database is closed");
    if (index >= m_slotByPage.size()) failPastEnd();
    int32_t slot = m_slotByPage[index];
    if (slot >= 0) {
        if (slot != m_newest) {
            unlink(slot);
            pushNewest(slot);
        }
    } else {
        bool added = m_slots.size() < kCapacity;
        if (added) {
            slot = static_cast<int32_t>(m_slots.size());
            m_slots.emplace_back();
            m_slots.back().data = std::make_unique<uint8_t[]>(kPageSize);
        } else {
            slot = m_oldest;
            unlink(slot);
            uint64_t evicted = m_slots[static_cast<size_t>(slot)].page;
            if (m_slotByPage[evicted] == slot) m_slotByPage[evicted] = -1;
        }
        try {
            readPage(index, m_slots[static_cast<size_t>(slot)]);
        } catch (...) {
            m_recentPage = UINT64_MAX;
            if (added) {
                m_slots.pop_back();
            } else {
                // Holds nothing now; keep it first in line for reuse.
                m_slots[static_cast<size_t>(slot)].length = 0;
                pushOldest(slot);
            }
            throw;
        }
        m_slotByPage[index] = static_cast<int16_t>(slot);
        pushNewest(slot);
    }
    const Slot& current = m_slots[static_cast<size_t>(slot)];
    m_recentPage = index;
    m_recentLength = current.length;
    m_recentData = current.data.get();
    if (within >= current.length) failPastEnd();
    return current.data.get() + within;
}

void PagedFileSource::readPage(uint64_t index, Slot& slot) {
    uint64_t start = index * kPageSize;
    if (start >= m_size) failPastEnd();
    uint64_t length = std::min(kPageSize, m_size - start);
    if (m_inMemory) {
        std::memcpy(slot.data.get(), m_memory.data() + start, static_cast<size_t>(length));
    } else {
        if (std::fseek(m_file, static_cast<long>(start), SEEK_SET) != 0 ||
            std::fread(slot.data.get(), 1, static_cast<size_t>(length), m_file) != length) {
            failPastEnd();
        }
    }
    slot.page = index;
    slot.length = length;
    ++m_pageReads;
}

void PagedFileSource::unlink(int32_t slot) {
    Slot& s = m_slots[static_cast<size_t>(slot)];
    if (s.newer >= 0) {
        m_slots[static_cast<size_t>(s.newer)].older = s.older;
    } else {
        m_newest = s.older;
    }
    if (s.older >= 0) {
        m_slots[static_cast<size_t>(s.older)].newer = s.newer;
    } else {
        m_oldest = s.newer;
    }
    s.newer = s.older = -1;
}

void PagedFileSource::pushNewest(int32_t slot) {
    Slot& s = m_slots[static_cast<size_t>(slot)];
    s.older = m_newest;
    s.newer = -1;
    if (m_newest >= 0) m_slots[static_cast<size_t>(m_newest)].newer = slot;
    m_newest = slot;
    if (m_oldest < 0) m_oldest = slot;
}

void PagedFileSource::pushOldest(int32_t slot) {
    Slot& s = m_slots[static_cast<size_t>(slot)];
    s.newer = m_oldest;
    s.older = -1;
    if (m_oldest >= 0) m_slots[static_cast<size_t>(m_oldest)].older = slot;
    m_oldest = slot;
    if (m_newest < 0) m_newest = slot;
}

void PagedFileSource::copyTo(uint64_t offset, size_t length, uint8_t* out) {
    while (length > 0) {
        std::span<const uint8_t> chunk = bytesFrom(offset);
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
