#include "LogLines.h"

namespace {

bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A cut at most three bytes earlier that does not split a UTF-8 character; the longest piece
// where the bytes are no UTF-8.
std::size_t PieceCut(std::string_view text, std::size_t start) {
    std::size_t cut = start + LongestLinePiece;
    for (int back = 0; back < 3 && cut > start + 1 && IsUtf8Continuation(text[cut]); ++back) {
        --cut;
    }
    return IsUtf8Continuation(text[cut]) ? start + LongestLinePiece : cut;
}

} // namespace

std::optional<LineEnd> FindLineEnd(std::string_view text, std::size_t start, bool textEndsFile) {
    const std::size_t limit = start + LongestLinePiece;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '\n') {
            return LineEnd{i, i + 1};
        }
        if (text[i] == '\r') {
            if (i + 1 < text.size()) {
                return LineEnd{i, text[i + 1] == '\n' ? i + 2 : i + 1};
            }
            if (textEndsFile) {
                return LineEnd{i, i + 1};
            }
            return std::nullopt;
        }
        if (i == limit) {
            const std::size_t cut = PieceCut(text, start);
            return LineEnd{cut, cut};
        }
    }
    if (textEndsFile) {
        return LineEnd{text.size(), text.size()};
    }
    return std::nullopt;
}
