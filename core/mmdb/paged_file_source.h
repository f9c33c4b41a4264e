#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tovrel {

// Random access to one file through a cache of 8192-byte pages (256 pages, least recently used
// dropped first); the file is never read whole. The file is mapped read-only, so a page that
// enters the cache is not copied: the cache only decides which pages are in use, and every
// offset is checked against the length read at opening. A file replaced by a rename (as the
// tools write it) leaves the mapping intact; truncating the mapped file in place is not
// supported. Not thread-safe: reads update the cache. Failures throw FormatError.
class PagedFileSource {
  public:
    static constexpr uint64_t kPageSize = 8192;
    static constexpr size_t kCapacity = 256;

    // Opens the file for reading and reads its length once.
    explicit PagedFileSource(const std::string& path);
    // The same paging over bytes held in memory (fuzzing, tests of in-memory images).
    static PagedFileSource fromBytes(std::vector<uint8_t> bytes);

    PagedFileSource(PagedFileSource&& other) noexcept;
    PagedFileSource& operator=(PagedFileSource&& other) noexcept;
    PagedFileSource(const PagedFileSource&) = delete;
    PagedFileSource& operator=(const PagedFileSource&) = delete;
    ~PagedFileSource();

    uint64_t size() const { return m_size; }

    uint8_t byteAt(uint64_t offset) { return *at(offset / kPageSize, offset % kPageSize); }

    // The bytes from offset to the end of its page, without copying. Valid until the source is
    // closed.
    std::span<const uint8_t> bytesFrom(uint64_t offset) {
        const uint8_t* data = at(offset / kPageSize, offset % kPageSize);
        return {data, static_cast<size_t>(m_recent[0].length - offset % kPageSize)};
    }

    // length bytes from consecutive pages.
    std::vector<uint8_t> range(uint64_t offset, size_t length);
    void copyTo(uint64_t offset, size_t length, uint8_t* out);

    // Empties the cache and closes the file; later reads fail.
    void close();

    size_t cachedPageCount() const { return m_slots.size(); }
    // How many pages entered the cache so far (cache misses).
    uint64_t pageReads() const { return m_pageReads; }

  private:
    struct Slot {
        const uint8_t* data = nullptr;
        uint64_t page = 0;
        uint64_t length = 0;
    };

    // The two most recently used pages, checked before the cache index: a decode alternates
    // between a record's page and the page of the keys its pointers share.
    struct Recent {
        uint64_t page = UINT64_MAX;
        uint64_t length = 0;
        const uint8_t* data = nullptr;
        int32_t slot = -1;
    };

    PagedFileSource();

    const uint8_t* at(uint64_t index, uint64_t within) {
        if (index == m_recent[0].page && within < m_recent[0].length) {
            return m_recent[0].data + within;
        }
        if (index == m_recent[1].page && within < m_recent[1].length) {
            // The most recent page always holds the highest clock value, so LRU order stays exact.
            std::swap(m_recent[0], m_recent[1]);
            m_lastUse[static_cast<size_t>(m_recent[0].slot)] = ++m_clock;
            return m_recent[0].data + within;
        }
        return page(index, within);
    }
    void forgetRecent();
    // Makes the page the most recent one and returns the byte at within; fails when the page
    // holds no such byte.
    const uint8_t* page(uint64_t index, uint64_t within);
    // The slot used least recently, found by one pass over the use clocks, which lie together
    // apart from the slots so that the pass is short.
    int32_t oldestSlot() const;

    const uint8_t* m_bytes = nullptr;  // the mapping, or m_memory's bytes
    void* m_mapping = nullptr;
    std::vector<uint8_t> m_memory;
    bool m_open = false;
    uint64_t m_size = 0;

    std::vector<int16_t> m_slotByPage;  // -1 when not cached
    std::vector<Slot> m_slots;
    std::array<uint64_t, kCapacity> m_lastUse{};  // m_clock at each slot's last use
    uint64_t m_clock = 0;
    uint64_t m_pageReads = 0;

    Recent m_recent[2];
};

}  // namespace tovrel
