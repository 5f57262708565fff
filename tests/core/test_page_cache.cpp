// SPDX-License-Identifier: MIT
#include "PageCache.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A file whose bytes can be taken away, as a log cut while it is shown; counts its reads.
struct VanishingFile {
    std::string bytes;
    // Also counts reads that return nothing, so an attempt on a cleared file would still show.
    int reads = 0;

    // The reader captures this, so the file must outlive every cache using it, and later changes
    // to bytes show through. The offset test is needed because substr throws for a start past the
    // end; a length that is too long it clips itself.
    PageCache::ReadBytes Reader() {
        return [this](std::uint64_t offset, std::size_t length) {
            ++reads;
            return offset < bytes.size() ? bytes.substr(offset, length) : std::string();
        };
    }
};

std::string Pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // 7 and 26 share no factor, so 26 neighbouring bytes all differ (a, h, o, v, c, ...) and a
        // shifted read shows up.
        text[i] = static_cast<char>('a' + i * 7 % 26);
    }
    return text;
}

TEST(PageCache, ReadsAnyStretchAcrossPages) {
    VanishingFile file{Pattern(3 * PageCache::PageSize + 100)};
    PageCache cache(file.Reader(), 2);
    struct Case {
        std::uint64_t offset;
        std::size_t length;
    };
    // Offset 10 with two pages of length touches three pages, more than the two this cache holds.
    // At 90 past the third page, 10 of the 50 bytes are left; from 100 on, the result is empty.
    const Case cases[] = {{0, 10},
                          {PageCache::PageSize - 3, 6},
                          {10, 2 * PageCache::PageSize},
                          {3 * PageCache::PageSize + 90, 50},
                          {3 * PageCache::PageSize + 100, 1},
                          {10 * PageCache::PageSize, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(cache.Read(c.offset, c.length),
                  c.offset < file.bytes.size() ? file.bytes.substr(c.offset, c.length) : "")
            << c.offset << " + " << c.length;
    }
}

TEST(PageCache, KeepsWhatItReadAfterTheFileIsGone) {
    const std::string text = Pattern(2 * PageCache::PageSize);
    VanishingFile file{text};
    PageCache cache(file.Reader(), 4);
    cache.KeepWhole(text.size());
    EXPECT_EQ(file.reads, 2);
    file.bytes.clear();
    EXPECT_EQ(cache.Read(0, text.size()), text);
    EXPECT_EQ(file.reads, 2);

    // Two pages do not fit into a cache of one, so KeepWhole does not read at all.
    PageCache small(file.Reader(), 1);
    small.KeepWhole(text.size());
    EXPECT_EQ(file.reads, 2);
}

TEST(PageCache, KeepsOnlyTheMostRecentlyUsedPages) {
    VanishingFile file{Pattern(4 * PageCache::PageSize)};
    PageCache cache(file.Reader(), 2);
    cache.Read(0, 1);
    cache.Read(PageCache::PageSize, 1);
    cache.Read(0, 1);                       // page 0 is now the most recent
    cache.Read(2 * PageCache::PageSize, 1); // so page 1 goes
    const int reads = file.reads;
    // Page 0 must be checked first, because reading page 1 again pushes another page out.
    cache.Read(0, 1);
    EXPECT_EQ(file.reads, reads);
    cache.Read(PageCache::PageSize, 1);
    EXPECT_EQ(file.reads, reads + 1);
}

} // namespace
