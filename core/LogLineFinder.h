#pragma once

#include "LineIndex.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finds a log's lines through its block index by reading their blocks again, keeping the last
// few blocks read. The reader may come back short (a file cut while shown): lines it cannot find
// are empty, never out of range.
class LogLineFinder {
public:
    // Up to length bytes of the file from offset; fewer at its end.
    using ReadBytes = std::function<std::string(std::uint64_t offset, std::size_t length)>;

    LogLineFinder(const LineIndex& index, ReadBytes read);

    // The line's bytes without its line end; line < the index's LineCount().
    std::string_view LineBytes(std::uint64_t line);
    // The next / previous line after / before the given one that is an error or a warning.
    std::optional<std::uint64_t> NextStop(std::uint64_t line);
    std::optional<std::uint64_t> PreviousStop(std::uint64_t line);

    // Forgets the blocks read, after the index or the reader changed.
    void Forget() { blocks_.clear(); }

private:
    struct ReadBlock {
        std::size_t block = 0;
        std::string bytes;
        std::vector<std::string_view> lines;
    };

    const ReadBlock& Read(std::size_t block);

    const LineIndex& index_;
    ReadBytes read_;
    std::deque<ReadBlock> blocks_;
};
