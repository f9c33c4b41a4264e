/*
 * Checks how PagedFileSource serves bytes through its page cache, from a real file and from
 * memory. The tests read at chosen offsets and then compare pageReads, which grows when a page has
 * to be fetched, and cachedPageCount with the numbers that least-recently-used eviction should
 * give. The order of reads within a test is therefore part of it: an added read can change later
 * counts.
 */
#include "core/mmdb/paged_file_source.h"

#include <gtest/gtest.h>

#include "core/base/format_error.h"
#include "tests/core/mmdb/mmdb_test_files.h"

namespace tovrel {
namespace {

constexpr uint64_t kPage = PagedFileSource::kPageSize;

// i * 7 alone repeats every 256 bytes and would make all pages alike; adding i / 8192 shifts each
// page by one, so byte 0 of page 0 is 0 and byte 0 of page 1 is 1. A read from the wrong
// neighbouring page then shows.
std::vector<uint8_t> patternBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 8192);
    return bytes;
}

TEST(PagedFileSource, ReadsAcrossPagesOfAFile) {
    const std::vector<uint8_t> bytes = patternBytes(3 * kPage + 100);
    PagedFileSource source(test::writeTempFile("paged.bin", bytes).string());
    EXPECT_EQ(source.size(), bytes.size());

    // Bytes 8191..16383: the last byte of page 0 and all of page 1; page 2 is not needed.
    std::vector<uint8_t> middle = source.range(8191, 8193);
    EXPECT_EQ(source.pageReads(), 2u);
    EXPECT_EQ(middle, std::vector<uint8_t>(bytes.begin() + 8191, bytes.begin() + 8191 + 8193));

    // The short last page, and the same pages again from the cache.
    EXPECT_EQ(source.byteAt(bytes.size() - 1), bytes.back());
    EXPECT_EQ(source.byteAt(kPage), bytes[kPage]);
    EXPECT_EQ(source.pageReads(), 3u);
    // One byte longer than the first range, so it reaches offset 16384, the start of page 2, and
    // costs the fourth read.
    EXPECT_EQ(source.range(8191, 8194).back(), bytes[16384]);
    EXPECT_EQ(source.pageReads(), 4u);
    EXPECT_EQ(source.bytesFrom(3 * kPage + 90).size(), 10u);
}

TEST(PagedFileSource, ReadsPastTheEndFail) {
    PagedFileSource source = PagedFileSource::fromBytes(patternBytes(kPage + 10));
    struct Case {
        uint64_t offset;
        size_t length;
    };
    // The first three end exactly one byte too far. In the last two, offset plus length wraps
    // round to a small number, so a check that simply adds them would let them through.
    for (const Case& c : {Case{kPage + 10, 1}, Case{kPage, 11}, Case{0, kPage + 11},
                          Case{UINT64_MAX, 1}, Case{5, SIZE_MAX}}) {
        SCOPED_TRACE(c.offset);
        try {
            source.range(c.offset, c.length);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "read past the end of the file");
        }
    }
    EXPECT_THROW(source.byteAt(kPage + 10), FormatError);
    // An empty range that starts exactly at the end is allowed, unlike the one-byte read before
    // it.
    EXPECT_EQ(source.range(kPage + 10, 0).size(), 0u);
    EXPECT_THROW(PagedFileSource("/nonexistent/tovrel.mmdb"), FormatError);
}

TEST(PagedFileSource, DropsTheLeastRecentlyUsedPage) {
    const size_t pages = PagedFileSource::kCapacity + 1;
    const std::vector<uint8_t> bytes = patternBytes(pages * kPage);
    PagedFileSource source = PagedFileSource::fromBytes(bytes);
    for (uint64_t page = 0; page < PagedFileSource::kCapacity; ++page) source.byteAt(page * kPage);
    EXPECT_EQ(source.cachedPageCount(), PagedFileSource::kCapacity);
    source.byteAt(0);                                   // page 0 is now the most recent
    source.byteAt(PagedFileSource::kCapacity * kPage);  // evicts page 1
    // Filling the cache took kCapacity reads and the page after it one more; going back to page 0
    // cost none.
    EXPECT_EQ(source.pageReads(), pages);
    EXPECT_EQ(source.cachedPageCount(), PagedFileSource::kCapacity);
    EXPECT_EQ(source.byteAt(5), bytes[5]);
    EXPECT_EQ(source.pageReads(), pages);
    // Page 1 was the oldest once page 0 had been touched again, so it is the one that must be
    // fetched anew.
    EXPECT_EQ(source.byteAt(kPage + 5), bytes[kPage + 5]);
    EXPECT_EQ(source.pageReads(), pages + 1);

    source.close();
    EXPECT_EQ(source.cachedPageCount(), 0u);
    EXPECT_THROW(source.byteAt(0), FormatError);
}

TEST(PagedFileSource, KeepsAPageInUseWhileOthersStreamPast) {
    // Page 0 is read between every two other pages (from the second recent-page entry each
    // time), so it must never be dropped.
    const size_t pages = 3 * PagedFileSource::kCapacity;
    PagedFileSource source = PagedFileSource::fromBytes(patternBytes(pages * kPage));
    for (uint64_t page = 1; page < pages; ++page) {
        source.byteAt(0);
        source.byteAt(page * kPage);
    }
    // Page 0 was fetched once and each of the other pages once, although page 0 was asked for
    // before each of them.
    EXPECT_EQ(source.pageReads(), pages);
    source.byteAt(7);
    EXPECT_EQ(source.pageReads(), pages);
}

}  // namespace
}  // namespace tovrel
