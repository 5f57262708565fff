// SPDX-License-Identifier: MIT
#include "IndexedLog.h"
#include "LogIndexBuilder.h"
#include "LogLineFinder.h"
#include "LogLines.h"
#include "Utf8Check.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The lines of text read in pieces of chunk bytes, as the index finds them.
std::vector<std::string> Lines(IndexedLog& indexed) {
    std::vector<std::string> lines;
    // The index gives the number of lines, and the finder reads the bytes of each.
    for (std::uint64_t line = 0; line < indexed.index.LineCount(); ++line) {
        lines.emplace_back(indexed.finder.LineBytes(line));
    }
    return lines;
}

// One text with the lines expected from it, without their line ends. A text that closes with a
// line end has an empty line after it. The name becomes part of the test's name, so it must be
// unique and hold only letters and digits.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class LogLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LogLinesTest, AreTheSameWhateverPiecesTheFileIsReadIn) {
    const SplitCase& c = GetParam();
    // Pieces of one byte part every CR LF and every longer character, while the last size takes
    // the whole text at once.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                    std::size_t{4096}, c.text.size() + 1}) {
        IndexedLog indexed(c.text, std::max<std::size_t>(chunk, 1));
        EXPECT_EQ(Lines(indexed), c.lines) << "read in pieces of " << chunk;
        EXPECT_TRUE(indexed.last.finished);
        EXPECT_EQ(indexed.last.bytesIndexed, c.text.size());
    }
}

// A line is cut after 4096 bytes at most, and earlier if that would split a character. After 4095
// x's the cut would keep one byte of the four-byte character, so it moves back to 4095; after 4093
// it would lose the last byte, so it moves back to 4093. A run of 0x80 holds no character to spare
// and is cut at 4096, leaving 904 of 5000. A line end right at the cut closes the piece without
// adding an empty line.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogLinesTest,
    ::testing::Values(SplitCase{"Empty", "", {""}}, SplitCase{"NoFinalLineEnd", "a", {"a"}},
                      SplitCase{"FinalLineEndGivesAnEmptyLine", "a\n", {"a", ""}},
                      SplitCase{"EveryKindOfLineEnd", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                      SplitCase{"EmptyLines", "a\r\r\n\n\rb\n", {"a", "", "", "", "b", ""}},
                      SplitCase{"LoneCrAtTheEnd", "a\r", {"a", ""}},
                      SplitCase{"ZeroBytesStayInTheLine", "x\0y\n"s, {"x\0y"s, ""}},
                      SplitCase{"LineOfTheLongestPiece",
                                std::string(4096, 'x') + "\n",
                                {std::string(4096, 'x'), ""}},
                      SplitCase{"LongLineInPieces",
                                std::string(5000, 'x') + "\ny",
                                {std::string(4096, 'x'), std::string(904, 'x'), "y"}},
                      SplitCase{"NoCutInsideACharacter",
                                std::string(4095, 'x') + "\xF0\x9F\x98\x80z",
                                {std::string(4095, 'x'), "\xF0\x9F\x98\x80z"}},
                      SplitCase{"NoCutInsideAFourByteCharacterEndingAtTheCut",
                                std::string(4093, 'x') + "\xF0\x9F\x98\x80z",
                                {std::string(4093, 'x'), "\xF0\x9F\x98\x80z"}},
                      SplitCase{"BytesThatAreNoUtf8AreCutAnywhere",
                                std::string(5000, '\x80'),
                                {std::string(4096, '\x80'), std::string(904, '\x80')}},
                      SplitCase{"LongLineEndingWithCrLfAtTheCut",
                                std::string(4096, 'x') + "\r\nz",
                                {std::string(4096, 'x'), "z"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LogLines, ManyBlocksOfLinesAreFoundOneByOne) {
    // Lines of many lengths with every kind of line end, across some forty blocks.
    std::vector<std::string> lines;
    std::string text;
    const char* const ends[] = {"\n", "\r\n", "\r"};
    // The text ends a little past forty blocks, which is why 41 are expected below. The lengths
    // repeat after 97 lines and the line ends after 3, so the same length comes back with another
    // end.
    for (int i = 0; text.size() < 40 * LineBlock::Size; ++i) {
        lines.push_back("line " + std::to_string(i) + std::string(i % 97, '.'));
        text += lines.back() + ends[i % 3];
    }
    // The text closes with a line end, so an empty line follows.
    lines.emplace_back();
    for (const std::size_t chunk : {std::size_t{1000}, std::size_t{1} << 20}) {
        IndexedLog indexed(text, chunk);
        EXPECT_EQ(indexed.index.LineCount(), lines.size());
        EXPECT_EQ(indexed.index.BlockCount(), 41u);
        EXPECT_EQ(Lines(indexed), lines) << "read in pieces of " << chunk;
    }
}

// A block's last line is read with the block however far it runs on: a longest piece that
// starts on the block's last byte and ends CR LF reaches 4,097 bytes past the block.
TEST(LogLines, ALongestPieceFromTheLastByteOfABlockIsReadWhole) {
    std::string text(LineBlock::Size - 1, 'a');
    // Line ends at 99, 199 and so on keep these lines far shorter than the longest piece. The one
    // on the last byte of the filler makes the next line start at Size - 1, the last byte of the
    // block.
    for (std::size_t end = 99; end < text.size(); end += 100) {
        text[end] = '\n';
    }
    text.back() = '\n';
    const std::string longest(LongestLinePiece, 'y');
    text += longest + "\r\nz";
    IndexedLog indexed(text);
    ASSERT_EQ(indexed.index.BlockCount(), 2u);
    const std::uint64_t last = indexed.index.LineCount() - 1;
    EXPECT_EQ(indexed.finder.LineBytes(last - 1), longest);
    EXPECT_EQ(indexed.finder.LineBytes(last), "z");
}

TEST(LogLines, AReaderThatComesBackShortGivesEmptyLines) {
    IndexedLog indexed(std::string(200000, 'x'), 1 << 16);
    for (const std::size_t kept : {std::size_t{0}, std::size_t{70000}}) {
        // The index still describes all 200000 bytes, but this reader has only the first kept ones
        // and returns less than asked, or nothing.
        LogLineFinder finder(indexed.index, [&](std::uint64_t offset, std::size_t length) {
            return offset < kept ? indexed.text.substr(offset, std::min(length, kept - offset))
                                 : std::string();
        });
        for (std::uint64_t line = 0; line < indexed.index.LineCount(); ++line) {
            const std::size_t start = line * LongestLinePiece;
            EXPECT_EQ(finder.LineBytes(line).size(),
                      start < kept ? std::min(LongestLinePiece, kept - start) : 0)
                << "line " << line << " with " << kept << " bytes left";
        }
        EXPECT_FALSE(finder.NextStop(0));
    }
}

TEST(LogLines, TheSampleHoldsTheLinesThatAreNoUtf8) {
    const std::string euc = "\xC6\xFC\xCB\xDC\xB8\xEC"; // 日本語 in EUC-JP
    const std::string jis = "\x1b$BF|K\\8l\x1b(B";      // 日本語 in ISO-2022-JP
    IndexedLog indexed("ascii\n日本語\n" + euc + "\r\n" + jis + "\n", 3);
    // Lines in the sample end with "\n" even where the file had CR LF. The second one consists of
    // ASCII bytes and is kept for its shift sequences.
    EXPECT_EQ(indexed.sample, euc + "\n" + jis + "\n");

    IndexedLog big(std::string(2 * LogIndexBuilder::SampleLimit, '\xff'), 4096);
    // The bound leaves room for one piece beyond the limit.
    EXPECT_LE(big.sample.size(), LogIndexBuilder::SampleLimit + LongestLinePiece);
}

TEST(Utf8Check, RejectsEveryMalformedSequence) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // C0 AF and E0 80 AF both spell "/" (0x2F) in more bytes than it needs, ED A0 80 would be
    // U+D800, and F4 90 80 80 would be U+110000, one past the last code point. The Shift-JIS bytes
    // begin with a continuation byte, and in the EUC-JP ones C6 is followed by FC, which is none.
    const Case cases[] = {
        {"ascii", "plain", true},
        {"japanese", "日本語", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"zero byte", "a\0b"s, true},
        {"lone continuation", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "\xE6\x97", false},
        {"shift-jis", "\x83\x8D\x83O", false},
        {"euc-jp", "\xC6\xFC\xCB\xDC", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    }
    // These bytes are all ASCII and so well-formed UTF-8, but the shift to Japanese makes the line
    // count as another encoding. An escape alone does not, as the colour code shows.
    EXPECT_FALSE(IsUtf8LogLine("\x1b$BF|K\\\x1b(B"));
    EXPECT_TRUE(IsUtf8LogLine("\x1b[0m colour"));
}

} // namespace
