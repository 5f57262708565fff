// SPDX-License-Identifier: MIT
#include "LogLineFinder.h"

#include "LogLines.h"
#include "TexLog.h"

#include <algorithm>

namespace {

// Reads log lines back by number and finds the errors, warnings or boxes around them. Read fetches
// a block through the index and keeps the latest few, newest first, dropping the one read longest
// ago. LineBytes gives single lines from them, and the other methods join these with
// ContinuesOnNext, so the dialect must be set before they are asked. The stop searches let the
// index choose the blocks and then test their lines one by one.
constexpr std::size_t BlocksKept = 8;

} // namespace

LogLineFinder::LogLineFinder(const LineIndex& index, ReadBytes read)
    : index_(index), read_(std::move(read)) {}

const LogLineFinder::ReadBlock& LogLineFinder::Read(std::size_t block) {
    for (const ReadBlock& kept : blocks_) {
        if (kept.block == block) {
            return kept;
        }
    }
    if (blocks_.size() == BlocksKept) {
        blocks_.pop_back();
    }
    const LineBlock& info = index_.Block(block);
    // The block's last line may run on past its end by one longest piece and its line end.
    const std::size_t wanted = LineBlock::Size - info.firstStart + LongestLinePiece + 2;
    // The views in lines point into bytes of the same entry. A deque does not move its elements
    // when others are added or removed at the ends, so they hold until this block is dropped.
    ReadBlock& read = blocks_.emplace_front();
    read.block = block;
    read.bytes = read_(block * LineBlock::Size + info.firstStart, wanted);
    // A short read means the file ends here, which lets a last line without a line end be
    // accepted.
    const bool endsFile = read.bytes.size() < wanted;
    const std::string_view bytes = read.bytes;
    std::size_t start = 0;
    while (read.lines.size() < info.lineCount && start <= bytes.size()) {
        const std::optional<LineEnd> end = FindLineEnd(bytes, start, endsFile);
        if (!end) {
            break;
        }
        read.lines.push_back(bytes.substr(start, end->contentEnd - start));
        if (end->next == end->contentEnd && end->contentEnd == bytes.size()) {
            break;
        }
        start = end->next;
    }
    // Lines the read did not reach become empty views, so LineBytes can index by the count in the
    // index.
    read.lines.resize(info.lineCount);
    return read;
}

std::string_view LogLineFinder::LineBytes(std::uint64_t line) {
    const std::size_t block = index_.BlockOfLine(line);
    return Read(block).lines[line - index_.Block(block).linesBefore];
}

bool LogLineFinder::StartsWholeLine(std::uint64_t line) {
    if (line == 0) {
        return true;
    }
    // Copied, as fetching the next line may drop the block this one is in.
    const std::string previous(LineBytes(line - 1));
    return !ContinuesOnNext(previous, LineBytes(line), dialect_);
}

std::optional<std::uint64_t> LogLineFinder::WholeLineStart(std::uint64_t line) {
    std::size_t walked = 0;
    while (!StartsWholeLine(line)) {
        walked += LineBytes(line).size();
        // With lines of 79 bytes, 103 steps back make 8137 and are allowed; the 104th makes 8216,
        // over 8192, and ends the search.
        if (walked > LongestJoinedLine) {
            return std::nullopt;
        }
        --line;
    }
    return line;
}

std::string LogLineFinder::WholeLineText(std::uint64_t first, std::uint64_t* lineCount) {
    std::string joined(LineBytes(first).substr(0, LongestJoinedLine));
    std::string previous(LineBytes(first));
    std::uint64_t line = first + 1;
    for (; line < index_.LineCount(); ++line) {
        const std::string_view bytes = LineBytes(line);
        if (!ContinuesOnNext(previous, bytes, dialect_)) {
            break;
        }
        joined.append(bytes.substr(0, LongestJoinedLine - joined.size()));
        // A caller who wants the line count needs the run followed to its end, though nothing more
        // is joined.
        if (lineCount == nullptr && joined.size() == LongestJoinedLine) {
            break;
        }
        previous.assign(bytes);
    }
    if (lineCount != nullptr) {
        *lineCount = line - first;
    }
    return joined;
}

std::vector<std::string> LogLineFinder::FollowingWholeLines(std::uint64_t first,
                                                            std::size_t count) {
    std::vector<std::string> lines;
    std::uint64_t taken = 0;
    WholeLineText(first, &taken);
    for (std::uint64_t line = first + taken; line < index_.LineCount() && lines.size() < count;
         line += taken) {
        lines.push_back(WholeLineText(line, &taken));
    }
    return lines;
}

TexLineKind LogLineFinder::LineKind(std::uint64_t line) {
    const std::optional<std::uint64_t> first = WholeLineStart(line);
    return first ? ClassifyLogLine(dialect_.tool, WholeLineText(*first)) : TexLineKind::Plain;
}

bool LogLineFinder::IsStop(std::uint64_t line, StopSet set) {
    // A broken warning is thus one stop, at its first line.
    if (!StartsWholeLine(line)) {
        return false;
    }
    const TexLineKind kind = ClassifyLogLine(dialect_.tool, WholeLineText(line));
    return set == StopSet::Boxes ? kind == TexLineKind::Box : IsTexStop(kind);
}

std::optional<std::uint64_t> LogLineFinder::NextStop(std::uint64_t line, StopSet set) {
    for (std::optional<std::size_t> block = index_.BlockOfLine(line); block;
         block = index_.NextStopBlock(*block, set)) {
        const LineBlock& info = index_.Block(*block);
        const std::uint64_t end = info.linesBefore + info.lineCount;
        // In the given line's own block the search starts just after it, in later blocks at their
        // first line.
        for (std::uint64_t i = std::max(line + 1, info.linesBefore); i < end; ++i) {
            if (IsStop(i, set)) {
                return i;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> LogLineFinder::PreviousStop(std::uint64_t line, StopSet set) {
    for (std::optional<std::size_t> block = index_.BlockOfLine(line); block;
         block = index_.PreviousStopBlock(*block, set)) {
        const LineBlock& info = index_.Block(*block);
        for (std::uint64_t i = std::min(line, info.linesBefore + info.lineCount);
             i-- > info.linesBefore;) {
            if (IsStop(i, set)) {
                return i;
            }
        }
    }
    return std::nullopt;
}
