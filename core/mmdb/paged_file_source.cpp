#include "core/mmdb/paged_file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/base/format_error.h"

namespace tovrel {
namespace {

[[noreturn]] void failPastEnd() { throw FormatError("read past the end of the file"); }

}  // namespace

PagedFileSource::PagedFileSource() {
    // Slots never move, so the recent-page entries may point at them.
    m_slots.reserve(kCapacity);
}

PagedFileSource::PagedFileSource(const std::string& path) : PagedFileSource() {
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
    m_clock = other.m_clock;
    m_pageReads = other.m_pageReads;
    // The slots' storage moves with the vector, so the recent entries stay valid.
    m_recent[0] = std::exchange(other.m_recent[0], Recent{});
    m_recent[1] = std::exchange(other.m_recent[1], Recent{});
    other.m_slots.reserve(kCapacity);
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
    forgetRecent();
}

void PagedFileSource::forgetRecent() { m_recent[0] = m_recent[1] = Recent{}; }

const uint8_t* PagedFileSource::page(uint64_t index, uint64_t within) {
    if (!m_open) throw FormatError("the database is closed");
    if (index >= m_slotByPage.size()) failPastEnd();
    int32_t slot = m_slotByPage[index];
    if (slot < 0) {
        bool added = m_slots.size() < kCapacity;
        if (added) {
            slot = static_cast<int32_t>(m_slots.size());
            m_slots.emplace_back();
            m_slots.back().data = std::make_unique<uint8_t[]>(kPageSize);
        } else {
            // A miss costs a read from the file; a scan of 256 slots is small beside it, and hits
            // need only a counter update.
            slot = 0;
            for (int32_t i = 1; i < static_cast<int32_t>(m_slots.size()); ++i) {
                if (m_slots[static_cast<size_t>(i)].lastUse <
                    m_slots[static_cast<size_t>(slot)].lastUse) {
                    slot = i;
                }
            }
            Slot* reused = &m_slots[static_cast<size_t>(slot)];
            if (m_slotByPage[reused->page] == slot) m_slotByPage[reused->page] = -1;
            for (Recent& recent : m_recent) {
                if (recent.slot == reused) recent = Recent{};
            }
        }
        try {
            readPage(index, m_slots[static_cast<size_t>(slot)]);
        } catch (...) {
            if (added) {
                m_slots.pop_back();
            } else {
                m_slots[static_cast<size_t>(slot)].length = 0;
                m_slots[static_cast<size_t>(slot)].lastUse = 0;  // first in line for reuse
            }
            throw;
        }
        m_slotByPage[index] = static_cast<int16_t>(slot);
    }
    Slot& current = m_slots[static_cast<size_t>(slot)];
    current.lastUse = ++m_clock;
    if (within >= current.length) failPastEnd();
    if (m_recent[0].slot != &current) {
        m_recent[1] = m_recent[0];
        m_recent[0] = Recent{index, current.length, current.data.get(), &current};
    }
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
