// SPDX-License-Identifier: MIT
#include "PageCache.h"

#include <algorithm>

// Serves byte ranges from a limited set of pages and calls the reader only for a page it does not
// hold. Read walks a range page by page through PageAt, which stamps each use with a rising
// counter and, once full, replaces the page with the oldest stamp. KeepWhole fills the cache
// through the same path.
PageCache::PageCache(ReadBytes read, std::size_t pagesKept)
    : read_(std::move(read)), pagesKept_(pagesKept) {}

// The reference holds only until the next call, which may grow the list or overwrite the page.
const std::string& PageCache::PageAt(std::uint64_t index) {
    ++uses_;
    for (Page& page : pages_) {
        if (page.index == index) {
            page.lastUse = uses_;
            return page.bytes;
        }
    }
    std::string bytes = read_(index * PageSize, PageSize);
    if (bytes.empty()) {
        // Nothing to keep: past the end, or the file can no longer be read.
        return unread_;
    }
    if (pages_.size() < pagesKept_) {
        pages_.push_back(Page{index, uses_, std::move(bytes)});
        return pages_.back().bytes;
    }
    Page& oldest =
        *std::min_element(pages_.begin(), pages_.end(),
                          [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
    oldest = Page{index, uses_, std::move(bytes)};
    return oldest.bytes;
}

std::string PageCache::Read(std::uint64_t offset, std::size_t length) {
    std::string bytes;
    while (bytes.size() < length) {
        const std::uint64_t at = offset + bytes.size();
        const std::string& page = PageAt(at / PageSize);
        // Reading 10 bytes at 65530 takes 6 from the end of page 0, then 4 from the start of page
        // 1.
        const std::size_t from = at % PageSize;
        if (from >= page.size()) {
            break;
        }
        bytes.append(page, from, std::min(page.size() - from, length - bytes.size()));
        // A short page is taken as the file's end, so no later page is asked for.
        if (page.size() < PageSize) {
            break;
        }
    }
    return bytes;
}

void PageCache::KeepWhole(std::uint64_t fileSize) {
    const std::uint64_t count = (fileSize + PageSize - 1) / PageSize;
    // When the pages do not all fit, the loop does not start: later ones would push out the first.
    for (std::uint64_t index = 0; count <= pagesKept_ && index < count; ++index) {
        PageAt(index);
    }
}
