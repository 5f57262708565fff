// SPDX-License-Identifier: MIT
#pragma once

#include "LineIndex.h"
#include "LogDialect.h"
#include "TexLog.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finds a log's lines through its block index by reading their blocks again, keeping the last
// few blocks read, and tells what they say, reading the lines TeX broke at its wrap width as the
// whole line they were. The reader may come back short (a file cut while shown): lines it cannot
// find are empty, never out of range.
class LogLineFinder {
public:
    // Up to length bytes of the file from offset; fewer at its end.
    using ReadBytes = std::function<std::string(std::uint64_t offset, std::size_t length)>;

    LogLineFinder(const LineIndex& index, ReadBytes read);

    // The tool that wrote the log and its wrap width, as indexing found them.
    void SetDialect(const LogDialect& dialect) { dialect_ = dialect; }

    // The line's bytes without its line end; line < the index's LineCount(). Valid until the next
    // call.
    std::string_view LineBytes(std::uint64_t line);
    // The first line of the whole line this line is part of; none deep inside a run of broken
    // lines longer than LongestJoinedLine.
    std::optional<std::uint64_t> WholeLineStart(std::uint64_t line);
    // The whole line that starts at this line, up to LongestJoinedLine bytes, and how many lines
    // it takes.
    std::string WholeLineText(std::uint64_t first, std::uint64_t* lineCount = nullptr);
    // Up to count whole lines after the whole line that starts at first.
    std::vector<std::string> FollowingWholeLines(std::uint64_t first, std::size_t count);
    // What the whole line this line is part of says.
    TexLineKind LineKind(std::uint64_t line);
    // The next / previous line after / before the given one that starts an error or a warning
    // (or a box).
    std::optional<std::uint64_t> NextStop(std::uint64_t line,
                                          StopSet set = StopSet::ErrorsAndWarnings);
    std::optional<std::uint64_t> PreviousStop(std::uint64_t line,
                                              StopSet set = StopSet::ErrorsAndWarnings);

    // Forgets the blocks read, after the index or the reader changed.
    void Forget() { blocks_.clear(); }

private:
    struct ReadBlock {
        std::size_t block = 0;
        std::string bytes;
        std::vector<std::string_view> lines;
    };

    const ReadBlock& Read(std::size_t block);
    // Whether the line is not the carrying on of the line before it.
    bool StartsWholeLine(std::uint64_t line);
    bool IsStop(std::uint64_t line, StopSet set);

    const LineIndex& index_;
    ReadBytes read_;
    LogDialect dialect_;
    std::deque<ReadBlock> blocks_;
};
