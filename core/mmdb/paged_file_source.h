#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tovrel {

// Random access to one file through a cache of 8192-byte pages (256 pages, least recently used
// dropped first); the file is never read whole. Not thread-safe: reads update the cache.
// Failures throw FormatError.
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

    // The cached bytes from offset to the end of its page, without copying. Valid until the
    // next call on this source.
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
    // How many pages were read from the file so far (cache misses).
    uint64_t pageReads() const { return m_pageReads; }

  private:
    struct Slot {
        std::unique_ptr<uint8_t[]> data;
        uint64_t page = 0;
        uint64_t length = 0;
        uint64_t lastUse = 0;  // m_clock at the last access; the smallest is dropped first
    };

    // The two most recently used pages, checked before the cache index: a decode alternates
    // between a record's page and the page of the keys its pointers share.
    struct Recent {
        uint64_t page = UINT64_MAX;
        uint64_t length = 0;
        const uint8_t* data = nullptr;
        Slot* slot = nullptr;
    };

    PagedFileSource();

    const uint8_t* at(uint64_t index, uint64_t within) {
        if (index == m_recent[0].page && within < m_recent[0].length) {
            return m_recent[0].data + within;
        }
        if (index == m_recent[1].page && within < m_recent[1].length) {
            // The most recent page always holds the highest clock value, so LRU order stays exact.
            std::swap(m_recent[0], m_recent[1]);
            m_recent[0].slot->lastUse = ++m_clock;
            return m_recent[0].data + within;
        }
        return page(index, within);
    }
    void forgetRecent();
    // Makes the page the most recent one and returns the byte at within; fails when the page
    // holds no such byte.
    const uint8_t* page(uint64_t index, uint64_t within);
    void readPage(uint64_t index, Slot& slot);

    std::FILE* m_file = nullptr;
    std::vector<uint8_t> m_memory;
    bool m_inMemory = false;
    bool m_open = false;
    uint64_t m_size = 0;

    std::vector<int16_t> m_slotByPage;  // -1 when not cached
    std::vector<Slot> m_slots;
    uint64_t m_clock = 0;
    uint64_t m_pageReads = 0;

    Recent m_recent[2];
};

}  // namespace tovrel
