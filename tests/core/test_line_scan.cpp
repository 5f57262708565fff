// SPDX-License-Identifier: MIT
// The log's line search and UTF-8 check, which look at a vector or a word of bytes at a time,
// and the scanner that marks many lines at once, against the byte-by-byte oracle: hostile
// sequences placed at every offset around the chunk and block boundaries and the longest piece's
// cut, and random bytes weighted towards the hostile ones.
#include "ByteByByteLogLines.h"
#include "IndexedLog.h"
#include "LogLineScanner.h"
#include "LogLines.h"
#include "Utf8Check.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

testing::AssertionResult Same(const std::optional<ScannedLine>& fast,
                              const std::optional<ScannedLine>& oracle) {
    if (fast.has_value() != oracle.has_value()) {
        return testing::AssertionFailure() << (fast ? "a line where there is none" : "no line");
    }
    if (fast && (fast->end.contentEnd != oracle->end.contentEnd ||
                 fast->end.next != oracle->end.next || fast->utf8 != oracle->utf8)) {
        return testing::AssertionFailure()
               << "line end " << fast->end.contentEnd << " next " << fast->end.next << " utf8 "
               << fast->utf8 << ", expected " << oracle->end.contentEnd << " next "
               << oracle->end.next << " utf8 " << oracle->utf8;
    }
    return testing::AssertionSuccess();
}

std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text.substr(0, 48)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            static constexpr char digits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 15];
        }
    }
    return shown + (text.size() > 48 ? "... (" + std::to_string(text.size()) + " bytes)" : "");
}

// Both searches from the given start on, line by line, over the text as a whole file and as a
// piece of one; both checks on the whole text.
void ExpectSameLines(const std::string& text, std::size_t firstStart = 0) {
    for (const bool endsFile : {false, true}) {
        for (std::size_t start = firstStart; start <= text.size();) {
            const std::optional<ScannedLine> oracle =
                byte_by_byte::ScanLogLine(text, start, endsFile);
            ASSERT_TRUE(Same(ScanLogLine(text, start, endsFile), oracle))
                << "from " << start << (endsFile ? " (whole file) in " : " (piece) in ")
                << Shown(text);
            const std::optional<LineEnd> end = FindLineEnd(text, start, endsFile);
            ASSERT_EQ(end.has_value(), oracle.has_value()) << Shown(text);
            if (!oracle) {
                break;
            }
            ASSERT_EQ(end->contentEnd, oracle->end.contentEnd) << Shown(text);
            ASSERT_EQ(end->next, oracle->end.next) << Shown(text);
            if (oracle->end.next == oracle->end.contentEnd && oracle->end.next == text.size()) {
                break;
            }
            start = oracle->end.next;
        }
    }
    for (const bool endsFile : {false, true}) {
        for (const ScanWidth width : {ScanWidth::Widest, ScanWidth::LineByLine}) {
            LogLineScanner scanner(text, firstStart, endsFile, width);
            for (std::size_t start = firstStart;;) {
                const std::optional<ScannedLine> oracle =
                    byte_by_byte::ScanLogLine(text, start, endsFile);
                ScannedLine line;
                const bool found = scanner.Next(line);
                ASSERT_TRUE(Same(found ? std::optional(line) : std::nullopt, oracle))
                    << "scanned from " << firstStart << " to " << start
                    << (width == ScanWidth::Widest ? " widest" : " line by line")
                    << (endsFile ? " (whole file) in " : " (piece) in ") << Shown(text);
                if (!oracle || (oracle->end.next == oracle->end.contentEnd &&
                                oracle->end.next == text.size())) {
                    EXPECT_FALSE(scanner.Next(line)) << Shown(text);
                    break;
                }
                start = oracle->end.next;
            }
        }
    }
    EXPECT_EQ(IsValidUtf8(text), byte_by_byte::IsValidUtf8(text)) << Shown(text);
    EXPECT_EQ(IsUtf8LogLine(text), byte_by_byte::IsUtf8LogLine(text)) << Shown(text);
}

const std::vector<std::string>& HostileSequences() {
    static const std::vector<std::string> sequences = {
        // well-formed at each edge of the ranges
        "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",
        "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "日本語", "\xF0\x9F\x98\x80",
        // malformed just past each edge
        "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xFE",
        // continuations where none belongs, characters cut short or broken by a line end
        "\x80", "\xBF", "\x80\x80\x80\x80\x80", "\xC2", "\xE6\x97", "\xF0\x9F\x98",
        "\xE6\n\x97\xA5", "\xE6\x97\r\xA5", "\xF0\x9F\r\n\x98\x80", "\xE6\x97\xA5\x80",
        "\xE6\x41\xA5",
        // legacy Japanese encodings
        "\xC6\xFC\xCB\xDC", "\x83\x8D\x83O", "\x8E\xB1",
        // ISO-2022-JP shifts, and escapes that are none
        "\x1b$B", "\x1b$@", "\x1b$(D", "\x1b(B", "\x1b", "\x1b\n$", "\x1b\x1b$", "$\x1b", "\x1b[0m",
        // line ends
        "\n", "\r", "\r\n", "\n\r", "\r\r\n", "\r\n\n", "\0"s, "a\0\xC3\xA9"s};
    return sequences;
}

TEST(LineScan, HostileSequencesAgreeWithTheOracleAtEveryOffset) {
    std::vector<std::size_t> offsets;
    // Past the scanner's blocks of 64 bytes, whose vectors are 32 wide.
    for (std::size_t offset = 0; offset <= 72; ++offset) {
        offsets.push_back(offset);
    }
    for (std::size_t offset = LongestLinePiece - 20; offset <= LongestLinePiece + 4; ++offset) {
        offsets.push_back(offset);
    }
    for (const std::string& sequence : HostileSequences()) {
        for (const std::size_t offset : offsets) {
            const std::string head(offset, 'a');
            for (const std::string& tail : {""s, "bc"s, "bc\n"s, "\r"s, std::string(40, 'd')}) {
                ExpectSameLines(head + sequence + tail);
                ExpectSameLines(head + sequence + sequence + tail);
            }
        }
    }
}

// Lines longer than the longest piece, made of one sequence over and over: the cut falls
// inside a character, on a run of continuations, at a line end right after the piece.
TEST(LineScan, LongLinesAreCutAsTheOracleCutsThem) {
    for (const std::string& sequence : HostileSequences()) {
        for (std::size_t lead = 0; lead < 5; ++lead) {
            std::string text(lead, 'x');
            while (text.size() < 3 * LongestLinePiece) {
                text += sequence;
            }
            ExpectSameLines(text);
            ExpectSameLines(text, 1);
        }
    }
    for (const std::size_t length :
         {LongestLinePiece - 1, LongestLinePiece, LongestLinePiece + 1}) {
        for (const std::string& end : {"\n"s, "\r"s, "\r\n"s, ""s}) {
            ExpectSameLines(std::string(length, 'a') + end + "next");
            ExpectSameLines(std::string(length - 1, 'a') + "\xE6\x97\xA5" + end + "next");
        }
    }
}

TEST(LineScan, RandomBytesAgreeWithTheOracle) {
    std::mt19937 random(20261214);
    const std::vector<std::string> pieces = [] {
        std::vector<std::string> all = HostileSequences();
        for (const char* plain : {"a", "Overfull \\hbox", " ", "$", "l.12 ", "!"}) {
            all.emplace_back(plain);
        }
        return all;
    }();
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<std::size_t> length(0, 3 * LongestLinePiece);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::size_t size = round < 200 ? length(random) % 300 : length(random);
        while (text.size() < size) {
            switch (kind(random)) {
            case 0:
                text += static_cast<char>(anyByte(random));
                break;
            case 1:
                text.append(anyByte(random) % 40, 'a');
                break;
            default:
                text += pieces[pick(random)];
                break;
            }
        }
        ExpectSameLines(text);
        ExpectSameLines(text, text.size() / 3);
    }
}

std::vector<std::string> AllLines(IndexedLog& log) {
    std::vector<std::string> lines;
    for (std::uint64_t line = 0; line < log.index.LineCount(); ++line) {
        lines.emplace_back(log.finder.LineBytes(line));
    }
    return lines;
}

// The indexer splits the bytes it keeps from one piece and the next piece where they lie: the
// lines, the sample of lines that are no UTF-8 and the counts are those of the whole file read
// at once, whatever the pieces, with long lines, CR LF and characters across their borders.
TEST(LineScan, TheIndexIsTheSameWhateverThePieces) {
    std::string text = "This is pdfTeX, Version 3.14\n";
    std::mt19937 random(7);
    std::uniform_int_distribution<int> kind(0, 6);
    std::uniform_int_distribution<std::size_t> length(0, 2 * LongestLinePiece);
    const char* const ends[] = {"\n", "\r\n", "\r"};
    while (text.size() < 300000) {
        switch (kind(random)) {
        case 0:
            text += std::string(length(random), 'x');
            break;
        case 1:
            for (std::size_t n = length(random) / 3; n > 0; --n) {
                text += "日";
            }
            break;
        case 2:
            text += "\xC6\xFC\xCB\xDC \x1b$BF|\x1b(B";
            break;
        case 3:
            text += "! Undefined control sequence.";
            break;
        case 4:
            text += "Overfull \\hbox (1.5pt too wide) in paragraph at lines 12--14";
            break;
        default:
            text += "LaTeX Warning: Reference `x' on page 1 undefined on input line 8.";
            break;
        }
        text += ends[kind(random) % 3];
    }
    IndexedLog whole(text);
    const std::vector<std::string> lines = AllLines(whole);
    for (const std::size_t chunk : {std::size_t{1000}, LongestLinePiece + 1, LongestLinePiece + 2,
                                    LongestLinePiece + 3, std::size_t{5000}, std::size_t{65537}}) {
        IndexedLog pieces(text, chunk);
        EXPECT_EQ(AllLines(pieces), lines) << "pieces of " << chunk;
        EXPECT_EQ(pieces.sample, whole.sample) << "pieces of " << chunk;
        EXPECT_EQ(pieces.last.counts, whole.last.counts) << "pieces of " << chunk;
        EXPECT_EQ(pieces.last.firstError, whole.last.firstError) << "pieces of " << chunk;
        EXPECT_EQ(pieces.index.BlockCount(), whole.index.BlockCount()) << "pieces of " << chunk;
    }
    EXPECT_GT(whole.last.counts.errors, 0u);
    EXPECT_FALSE(whole.sample.empty());
}

} // namespace
