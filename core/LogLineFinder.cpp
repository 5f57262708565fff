#include "LogLineFinder.h"

#include "LogLines.h"
#include "TexLog.h"

namespace {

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
    ReadBlock& read = blocks_.emplace_front();
    read.block = block;
    read.bytes = read_(block * LineBlock::Size + info.firstStart, wanted);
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
    read.lines.resize(info.lineCount);
    return read;
}

std::string_view LogLineFinder::LineBytes(std::uint64_t line) {
    const std::size_t block = index_.BlockOfLine(line);
    return Read(block).lines[line - index_.Block(block).linesBefore];
}

std::optional<std::uint64_t> LogLineFinder::NextStop(std::uint64_t line) {
    for (std::optional<std::size_t> block = index_.BlockOfLine(line); block;
         block = index_.NextStopBlock(*block)) {
        const std::uint64_t first = index_.Block(*block).linesBefore;
        const std::vector<std::string_view>& lines = Read(*block).lines;
        for (std::uint64_t i = line + 1 > first ? line + 1 - first : 0; i < lines.size(); ++i) {
            if (IsTexStop(ClassifyTexLine(lines[i]))) {
                return first + i;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> LogLineFinder::PreviousStop(std::uint64_t line) {
    for (std::optional<std::size_t> block = index_.BlockOfLine(line); block;
         block = index_.PreviousStopBlock(*block)) {
        const std::uint64_t first = index_.Block(*block).linesBefore;
        const std::vector<std::string_view>& lines = Read(*block).lines;
        for (std::uint64_t i = std::min<std::uint64_t>(line - first, lines.size()); i-- > 0;) {
            if (IsTexStop(ClassifyTexLine(lines[i]))) {
                return first + i;
            }
        }
    }
    return std::nullopt;
}
