// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One fixed stretch of a log file's bytes, and the lines that start in it. A log's index holds
// one of these per 64 KiB, never one entry per line, so that its size stays small for a file of
// any size and any number of lines; a line is found by reading its block again.
struct LineBlock {
    static constexpr std::uint64_t Size = std::uint64_t{64} * 1024;

    std::uint64_t linesBefore = 0; // lines of the file that start before this block
    std::uint32_t lineCount = 0;   // lines that start in it
    std::uint32_t firstStart = 0;  // where the first of them starts, from the block's start
    bool hasStop = false;          // one of them is an error or a warning
    bool hasBox = false;           // one of them is an over- or underfull box
};

// Which lines the next / previous key stops at: errors and warnings, or boxes.
enum class StopSet : std::uint8_t { ErrorsAndWarnings, Boxes };

// The blocks of a log indexed so far, in file order.
class LineIndex {
public:
    void Append(const std::vector<LineBlock>& blocks);

    std::uint64_t LineCount() const;
    std::size_t BlockCount() const { return blocks_.size(); }
    const LineBlock& Block(std::size_t block) const { return blocks_[block]; }

    // The block in which the line starts; line < LineCount().
    std::size_t BlockOfLine(std::uint64_t line) const;
    // The nearest block after / before the given one where a line of the set starts.
    std::optional<std::size_t> NextStopBlock(std::size_t after, StopSet set) const;
    std::optional<std::size_t> PreviousStopBlock(std::size_t before, StopSet set) const;

private:
    std::vector<LineBlock> blocks_;
};
