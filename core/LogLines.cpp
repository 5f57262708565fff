// SPDX-License-Identifier: MIT
#include "LogLines.h"

#include "ByteChunks.h"
#include "Utf8Check.h"

#include <algorithm>

namespace {

constexpr std::size_t None = std::string_view::npos;

bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The first LF or CR in [start, end), and, when checked, the first position from which the
// bytes there are not shown as UTF-8: the start of a malformed character (one cut by end or by a
// line end is malformed), or the "$" after an ESC. Both None when not found.
struct Search {
    std::size_t lineEnd = None;
    std::size_t notUtf8 = None;
};

Search SearchLine(std::string_view text, std::size_t start, std::size_t end, bool check) {
    namespace chunks = byte_chunks;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    Search found;
    std::size_t i = start;
    while (check && found.notUtf8 == None) {
        i = chunks::SkipPlain<chunks::LineEnd | chunks::NonAscii | chunks::Escape>(bytes, i, end);
        if (i == end) {
            return found;
        }
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            found.lineEnd = i;
            return found;
        }
        if (bytes[i] == 0x1B) {
            if (i + 1 < text.size() && bytes[i + 1] == '$') {
                found.notUtf8 = i + 1;
            }
            ++i;
            continue;
        }
        if (bytes[i] < 0x80) { // another control byte
            ++i;
            continue;
        }
        // Characters that are not ASCII come in runs (Japanese text): go on through the run.
        while (i < end && bytes[i] >= 0x80) {
            const std::size_t length = Utf8CharacterLength(bytes + i, bytes + end);
            if (length == 0) {
                found.notUtf8 = i;
                break;
            }
            i += length;
        }
    }
    i = chunks::SkipPlain<chunks::LineEnd>(bytes, i, end);
    found.lineEnd = i == end ? None : i;
    return found;
}

// The line is looked for up to the longest piece and the byte after it (a line end there ends a
// line of exactly that length); only the bytes that can be the line's text are checked.
std::optional<ScannedLine> Scan(std::string_view text, std::size_t start, bool textEndsFile,
                                bool check) {
    const std::size_t limit = start + LongestLinePiece;
    const Search found = SearchLine(text, start, std::min(text.size(), limit), check);
    std::size_t at = found.lineEnd;
    if (at == None && limit < text.size() && (text[limit] == '\n' || text[limit] == '\r')) {
        at = limit;
    }
    const auto line = [&found](std::size_t contentEnd, std::size_t next) {
        return ScannedLine{{contentEnd, next},
                           found.notUtf8 == None || found.notUtf8 >= contentEnd};
    };
    if (at != None) {
        const std::optional<std::size_t> next = NextLineAfter(text, at, textEndsFile);
        return next ? std::optional<ScannedLine>(line(at, *next)) : std::nullopt;
    }
    if (limit < text.size()) {
        const std::size_t cut = LongLineCut(text, start);
        return line(cut, cut);
    }
    if (textEndsFile) {
        return line(text.size(), text.size());
    }
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> NextLineAfter(std::string_view text, std::size_t at, bool textEndsFile) {
    if (text[at] == '\n') {
        return at + 1;
    }
    if (at + 1 < text.size()) {
        return text[at + 1] == '\n' ? at + 2 : at + 1;
    }
    return textEndsFile ? std::optional<std::size_t>(at + 1) : std::nullopt;
}

std::optional<LineEnd> FindLineEnd(std::string_view text, std::size_t start, bool textEndsFile) {
    const std::optional<ScannedLine> line = Scan(text, start, textEndsFile, false);
    return line ? std::optional<LineEnd>(line->end) : std::nullopt;
}

std::optional<ScannedLine> ScanLogLine(std::string_view text, std::size_t start,
                                       bool textEndsFile) {
    return Scan(text, start, textEndsFile, true);
}

// The longest piece where the bytes are no UTF-8.
std::size_t LongLineCut(std::string_view text, std::size_t start) {
    std::size_t cut = start + LongestLinePiece;
    for (int back = 0; back < 3 && cut > start + 1 && IsUtf8Continuation(text[cut]); ++back) {
        --cut;
    }
    return IsUtf8Continuation(text[cut]) ? start + LongestLinePiece : cut;
}
