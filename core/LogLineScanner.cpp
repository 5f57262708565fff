// SPDX-License-Identifier: MIT
#include "LogLineScanner.h"

#include "Utf8Check.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace {

// Walks a text line by line, either through ScanLogLine or through line-end marks computed in
// batches. In the marked mode, NextMarked drains a queue of line ends and calls MarkMore when it
// runs empty; a suspect flag travels with each end, so the UTF-8 check runs again just where the
// marks cannot settle it. Both modes read start_, which Next advances after each line found.
constexpr std::size_t None = std::string_view::npos;

} // namespace

LogLineScanner::LogLineScanner(std::string_view text, std::size_t start, bool textEndsFile,
                               ScanWidth width)
    : text_(text), origin_(start), start_(start), endsFile_(textEndsFile),
      wide_(width == ScanWidth::Widest && line_marks::Available()), markedUntil_(start) {}

bool LogLineScanner::NextByLine(ScannedLine& line) const {
    const std::optional<ScannedLine> scanned = ScanLogLine(text_, start_, endsFile_);
    if (scanned) {
        line = *scanned;
    }
    return scanned.has_value();
}

// Overwrites the queue, so it may run only once every queued end has been read.
void LogLineScanner::MarkMore() {
    std::array<line_marks::Block, BlocksMarked> blocks;
    line_marks::Mark(text_, origin_, markedUntil_, blocks.data(), BlocksMarked);
    endsRead_ = 0;
    endCount_ = 0;
    for (std::size_t i = 0; i < BlocksMarked && markedUntil_ < text_.size(); ++i) {
        std::uint64_t ends = blocks[i].ends;
        std::uint64_t suspects = blocks[i].suspects;
        while (ends != 0) {
            const auto bit = static_cast<unsigned>(std::countr_zero(ends));
            // Covers bits 0 to bit: an end at bit 3 gives 0b1111. At bit 63 the shift yields 0 and
            // the subtraction wraps to all ones, as needed.
            const std::uint64_t upToEnd = (std::uint64_t{2} << bit) - 1;
            const bool suspect = suspectPending_ || (suspects & upToEnd) != 0;
            ends_[endCount_++] = (markedUntil_ + bit) | (suspect ? Suspect : 0);
            suspects &= ~upToEnd;
            suspectPending_ = false;
            ends &= ends - 1;
        }
        // Marks after the block's last end belong to a line that ends in a later block, perhaps in
        // the next batch.
        suspectPending_ = suspectPending_ || suspects != 0;
        markedUntil_ += line_marks::BlockSize;
    }
}

bool LogLineScanner::NextMarked(ScannedLine& scanned) {
    const std::size_t start = start_;
    // A line end right after the longest piece still ends the line.
    const std::size_t searchEnd = std::min(text_.size(), start + LongestLinePiece + 1);
    std::size_t at = None;
    bool suspect = false;
    for (;;) {
        if (endsRead_ == endCount_) {
            if (markedUntil_ >= searchEnd) {
                break;
            }
            MarkMore();
            continue;
        }
        const std::uint64_t entry = ends_[endsRead_];
        const std::size_t end = entry & ~Suspect;
        if (end >= searchEnd) {
            // The end stays queued for a later piece of this long line.
            break;
        }
        ++endsRead_;
        // Ends before start are dropped, such as the LF of a CR LF already stepped over.
        if (end >= start) {
            at = end;
            suspect = (entry & Suspect) != 0;
            break;
        }
    }
    const bool afterLineEnd = afterLineEnd_;
    afterLineEnd_ = at != None;
    // Marks tell a line between two line ends that holds none; every other one is checked alone.
    const auto line = [&](std::size_t contentEnd, std::size_t next) {
        // After a cut, the flag may stem from bytes of the earlier piece, so such a line is
        // checked alone.
        const bool marksTell = at != None && afterLineEnd && !suspect;
        scanned.end = {contentEnd, next};
        scanned.utf8 = marksTell || IsUtf8LogLine(text_.substr(start, contentEnd - start));
        return true;
    };
    if (at != None) {
        const std::optional<std::size_t> next = NextLineAfter(text_, at, endsFile_);
        return next && line(at, *next);
    }
    // With exactly LongestLinePiece bytes left there is no cut yet: the next byte could be a line
    // end.
    if (start + LongestLinePiece < text_.size()) {
        const std::size_t cut = LongLineCut(text_, start);
        return line(cut, cut);
    }
    if (endsFile_) {
        return line(text_.size(), text_.size());
    }
    return false;
}
