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

    uint8_t byteAt(uint64_t offset) {
        uint64_t index = offset / kPageSize;
        uint64_t within = offset % kPageSize;
        if (index == m_recentPage && within < m_recentLength) return m_recentData[within];
        return page(index, within)[0];
    }

    // The cached bytes from offset to the end of its page, without copying. Valid until the
    // next call on this source.
    std::span<const uint8_t> bytesFrom(uint64_t offset) {
        uint64_t index = offset / kPageSize;
        uint64_t within = offset % kPageSize;
        if (index == m_recentPage && within < m_recentLength) {
            return {m_recentData + within, static_cast<size_t>(m_recentLength - within)};
        }
        const uint8_t* data = page(index, within);
        return {data, static_cast<size_t>(m_recentLength - within)};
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
        int32_t newer = -1;  // towards the most recently used end
        int32_t older = -1;
    };

    PagedFileSource() = default;
    // Makes the page the most recent one and returns the byte at within; fails when the page
    // holds no such byte.
    const uint8_t* page(uint64_t index, uint64_t within);
    void readPage(uint64_t index, Slot& slot);
    void unlink(int32_t slot);
    void pushNewest(int32_t slot);
    void pushOldest(int32_t slot);

    std::FILE* m_file = nullptr;
    std::vector<uint8_t> m_memory;
    bool m_inMemory = false;
    bool m_open = false;
    uint64_t m_size = 0;

    std::vector<int16_t> m_slotByPage;  // -1 when not cached
    std::vector<Slot> m_slots;
    int32_t m_newest = -1;
    int32_t m_oldest = -1;
    uint64_t m_pageReads = 0;

    // The most recently used page, checked before the cache index.
    uint64_t m_recentPage = UINT64_MAX;
    uint64_t m_recentLength = 0;
    const uint8_t* m_recentData = nullptr;
};

}  // namespace tovrel
