// SPDX-License-Identifier: MIT
#pragma once

#include "LineMarks.h"
#include "LogLines.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// How the scanner looks at the bytes: with the widest vectors the processor has (AVX2 where it
// can), or line by line with ScanLogLine, as on every processor; the tests hold both to the same
// lines.
enum class ScanWidth : std::uint8_t { Widest, LineByLine };

// A text's lines one after another from start, each as ScanLogLine finds it. With AVX2 the bytes
// are looked at once for all lines, not once for the line end and again for UTF-8: the line ends
// and the bytes that may not be UTF-8 are marked a kilobyte at a time, and only a line with such
// a mark, or one next to a long line's cut, is checked again on its own.
class LogLineScanner {
public:
    LogLineScanner(std::string_view text, std::size_t start, bool textEndsFile,
                   ScanWidth width = ScanWidth::Widest);

    // The next line; false where ScanLogLine has none (the text stops before its end is known),
    // and after the line that ends the file.
    bool Next(ScannedLine& line) {
        if (done_) {
            return false;
        }
        const bool found = wide_ ? NextMarked(line) : NextByLine(line);
        done_ = !found || (line.end.next == line.end.contentEnd && line.end.next == text_.size());
        start_ = found ? line.end.next : start_;
        return found;
    }

private:
    static constexpr std::size_t BlocksMarked = 16;
    static constexpr std::size_t EndsMarked = BlocksMarked * line_marks::BlockSize;
    // In an end's entry: a mark lies after the end before and up to this one.
    static constexpr std::uint64_t Suspect = std::uint64_t{1} << 63;

    bool NextMarked(ScannedLine& line);
    bool NextByLine(ScannedLine& line) const;
    // The line ends of the next blocks.
    void MarkMore();

    std::string_view text_;
    std::size_t origin_;
    std::size_t start_; // of the next line
    bool endsFile_;
    bool wide_;
    bool afterLineEnd_ = true; // the next line starts after a line end or at the origin
    bool done_ = false;
    std::size_t markedUntil_;     // where the blocks not yet marked start
    bool suspectPending_ = false; // a mark after the last end marked
    std::size_t endsRead_ = 0;
    std::size_t endCount_ = 0;
    std::array<std::uint64_t, EndsMarked> ends_; // where each line end is, with Suspect
};
