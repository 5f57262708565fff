// SPDX-License-Identifier: MIT
#pragma once

// The log's line search and UTF-8 check done one byte at a time, as plainly as they can be
// written: the oracle the tests and the fuzz target hold the word- and vector-wide ones in core
// against.

#include "LogLines.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace byte_by_byte {

// Splits log text into lines or pieces of lines and tells whether each is UTF-8. ScanLogLine lets
// FindLineEnd walk from start to a line break, the length limit or the end of the text, with
// PieceCut choosing the cut in an overlong line, and then checks the content without its line
// break. No state is kept between calls, and an empty result means that the end cannot be known
// until more text is there.
inline bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = 0;
        // These bounds apply to the second byte only, where UTF-8 narrows the range for some
        // leads. After E0 it starts at A0, since E0 80 to E0 9F would be overlong; after ED it
        // ends at 9F, which keeps out the surrogates from U+D800; F0 and F4 bound the range to
        // U+10000 through U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test comes first, so p[1] is not read past the end; a character cut off by
        // the end of the text is invalid.
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

// An escape followed by a dollar sign switches to a multibyte set in ISO-2022 encodings such as
// ISO-2022-JP. Such text is all ASCII bytes and would pass the UTF-8 check, so it is ruled out
// separately.
inline bool IsUtf8LogLine(std::string_view line) {
    return line.find("\x1b$") == std::string_view::npos && IsValidUtf8(line);
}

inline bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Needs a byte at start + LongestLinePiece, which FindLineEnd makes sure of. A UTF-8 character has
// at most three continuation bytes, so three steps back reach its lead; if not, the bytes are not
// UTF-8 and the piece keeps its full length.
inline std::size_t PieceCut(std::string_view text, std::size_t start) {
    std::size_t cut = start + LongestLinePiece;
    for (int back = 0; back < 3 && cut > start + 1 && IsUtf8Continuation(text[cut]); ++back) {
        --cut;
    }
    return IsUtf8Continuation(text[cut]) ? start + LongestLinePiece : cut;
}

inline std::optional<LineEnd> FindLineEnd(std::string_view text, std::size_t start,
                                          bool textEndsFile) {
    const std::size_t limit = start + LongestLinePiece;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '\n') {
            return LineEnd{i, i + 1};
        }
        if (text[i] == '\r') {
            if (i + 1 < text.size()) {
                return LineEnd{i, text[i + 1] == '\n' ? i + 2 : i + 1};
            }
            // The carriage return is the last byte so far, and a newline may still follow it, so
            // only the end of the file settles it.
            if (textEndsFile) {
                return LineEnd{i, i + 1};
            }
            return std::nullopt;
        }
        // Tested after the line breaks, so a line of exactly LongestLinePiece bytes stays whole. A
        // cut skips no bytes: the next piece starts where this one ends.
        if (i == limit) {
            const std::size_t cut = PieceCut(text, start);
            return LineEnd{cut, cut};
        }
    }
    // With start at the end of the text this gives an empty line that does not advance, so a loop
    // over lines needs its own stop.
    if (textEndsFile) {
        return LineEnd{text.size(), text.size()};
    }
    return std::nullopt;
}

// The line from start as the byte-by-byte search and check find it, in the form ScanLogLine
// gives.
inline std::optional<ScannedLine> ScanLogLine(std::string_view text, std::size_t start,
                                              bool textEndsFile) {
    const std::optional<LineEnd> end = FindLineEnd(text, start, textEndsFile);
    if (!end) {
        return std::nullopt;
    }
    return ScannedLine{*end, IsUtf8LogLine(text.substr(start, end->contentEnd - start))};
}

} // namespace byte_by_byte
