// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads a file through a few pages kept in memory, so that what was read once can be read again
// after the file itself has been cut or rewritten.
class PageCache {
public:
    static constexpr std::size_t PageSize = std::size_t{64} * 1024;

    // Up to length bytes of the file from offset; fewer at its end (or when it cannot be read).
    using ReadBytes = std::function<std::string(std::uint64_t offset, std::size_t length)>;

    PageCache(ReadBytes read, std::size_t pagesKept);

    std::string Read(std::uint64_t offset, std::size_t length);
    // Reads every page of a file of this size when they all fit, else none.
    void KeepWhole(std::uint64_t fileSize);

private:
    struct Page {
        std::uint64_t index = 0;
        std::uint64_t lastUse = 0;
        std::string bytes;
    };

    const std::string& PageAt(std::uint64_t index);

    ReadBytes read_;
    std::size_t pagesKept_;
    std::uint64_t uses_ = 0;
    std::vector<Page> pages_;
    std::string unread_;
};
