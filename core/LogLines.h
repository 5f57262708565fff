// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A log's lines as they are shown: CR LF, a lone CR and a lone LF each end a line, and a line
// longer than LongestLinePiece bytes is shown in pieces, cut between UTF-8 characters, so that
// no line costs more than a screenful to lay out and a file without line ends still appears.
inline constexpr std::size_t LongestLinePiece = 4096;

// Where the line starting at start in text ends: its text is [start, contentEnd), the next line
// starts at next. next == contentEnd for a piece of a longer line and for the file's last line,
// which is the one that ends at the file's end (after a final line end, an empty line).
struct LineEnd {
    std::size_t contentEnd = 0;
    std::size_t next = 0;
};

// The end of the line that starts at start (start <= text.size()). When the text stops before the
// line's end can be known and more of the file follows (textEndsFile false), there is no answer.
std::optional<LineEnd> FindLineEnd(std::string_view text, std::size_t start, bool textEndsFile);

// Where the next line starts after the line end at `at` (a CR or an LF of text): after a CR LF,
// a lone CR or a lone LF. None for a CR that ends the text while more of the file follows: it may
// be the first half of a CR LF.
std::optional<std::size_t> NextLineAfter(std::string_view text, std::size_t at, bool textEndsFile);

// A line's end and whether its text is shown as UTF-8 (see IsUtf8LogLine), told in one pass over
// its bytes.
struct ScannedLine {
    LineEnd end;
    bool utf8 = false;
};

// FindLineEnd, and whether the line found is shown as UTF-8.
std::optional<ScannedLine> ScanLogLine(std::string_view text, std::size_t start, bool textEndsFile);

// Where a line from start that runs on past the longest piece is cut (start + LongestLinePiece <
// text.size()): at most three bytes earlier, so as not to split a UTF-8 character.
std::size_t LongLineCut(std::string_view text, std::size_t start);
