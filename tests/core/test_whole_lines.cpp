// SPDX-License-Identifier: MIT
#include "IndexedLog.h"
#include "LogDialect.h"
#include "LogIndexBuilder.h"
#include "LogLineFinder.h"
#include "StopWalk.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A line of exactly length bytes: head, then dots, then tail.
std::string Exactly(std::size_t length, const std::string& head, const std::string& tail = "") {
    // Head and tail together must not exceed length, or the unsigned subtraction wraps to a huge
    // count. Exactly(79, Path, "tab.tex:") has 56 + 8 bytes of text and so gets 15 dots.
    return head + std::string(length - head.size() - tail.size(), '.') + tail;
}

// What the viewer learns of a log read in pieces of chunk bytes.
struct Digest {
    // Index and batch are copied out because the log lives only as long as this constructor. The
    // finder belongs to that log too, so everything asked of it has to be collected here.
    Digest(const std::string& text, std::size_t chunk) {
        IndexedLog log(text, chunk);
        LogLineFinder& finder = log.finder;
        index = log.index;
        last = log.last;
        // Asks for the kind line by line, so a continuation line is checked by itself and not only
        // through the line it continues.
        for (std::uint64_t line = 0; line < index.LineCount(); ++line) {
            kinds.push_back(finder.LineKind(line));
        }
        stops = NextStops(finder);
        // The walk back begins at the last line. Subtracting 1 relies on the index having at least
        // one line, as the count is unsigned.
        backward = PreviousStops(finder, index.LineCount() - 1);
    }

    LineIndex index;
    LogIndexBatch last;
    std::vector<TexLineKind> kinds;
    std::vector<std::uint64_t> stops;
    std::vector<std::uint64_t> backward;
};

// Single letters keep the expected kinds in the table below short enough to read beside their
// lines.
constexpr auto P = TexLineKind::Plain;
constexpr auto E = TexLineKind::Error;
constexpr auto C = TexLineKind::ErrorContext;
constexpr auto W = TexLineKind::Warning;
constexpr auto B = TexLineKind::Box;

// It makes the builder treat the text as a TeX log. It lacks the "(utf8.euc)" mark, so widths are
// counted in bytes; the case with a three-byte character after 77 bytes depends on that, since
// counted as two it would have fitted in 79.
const std::string Banner = "This is e-pTeX, Version 3.141592653-p4.0.0 (TeX Live 2022/Debian)";
// Its 56 bytes leave room for a file name and a line number before column 79, so the cases can
// place the break where they want it.
const std::string Path = "./chapters/03-experimental-results/detailed-analysis-of-";

struct WholeLineCase {
    const char* name;
    std::vector<std::string> lines; // after the banner
    TexCounts counts;
    std::vector<TexLineKind> kinds; // of those lines
    std::vector<std::uint64_t> stops;
};

class WholeLines : public ::testing::TestWithParam<WholeLineCase> {};

TEST_P(WholeLines, AreToldAsTexMeantThem) {
    const WholeLineCase& c = GetParam();
    std::string text = Banner + "\n";
    for (const std::string& line : c.lines) {
        text += line + "\n";
    }
    std::vector<TexLineKind> kinds = {P};
    kinds.insert(kinds.end(), c.kinds.begin(), c.kinds.end());
    kinds.push_back(P); // the empty line after the last line end
    // Pieces of 1 and 5 bytes cut through lines, prefixes and multi-byte characters, while the
    // last size feeds everything at once. The results must not depend on where the cuts fall.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, text.size()}) {
        const Digest digest(text, chunk);
        EXPECT_EQ(digest.last.counts, c.counts) << "in pieces of " << chunk;
        EXPECT_EQ(digest.kinds, kinds) << "in pieces of " << chunk;
        EXPECT_EQ(digest.stops, c.stops) << "in pieces of " << chunk;
        // Same expected list as for the forward walk: going back must land on the head of a
        // wrapped entry, not on its later pieces.
        EXPECT_EQ(digest.backward, c.stops) << "in pieces of " << chunk;
        // Without an error, find gives the end, which equals kinds.size(), the same number that
        // value_or puts in for an unset firstError. With one, the first E is the head of the
        // wrapped line, as heads come before their continuations.
        const auto firstError = std::find(kinds.begin(), kinds.end(), E) - kinds.begin();
        EXPECT_EQ(digest.last.firstError.value_or(kinds.size()), firstError);
    }
}

// A wrapped entry gives its kind to each of its pieces but counts once: PathBrokenTwice has three
// E lines, one error and one stop. Boxes are counted without being stops. In RaisedWidthShownTwice
// the width becomes 100, so the 79-byte "! Short" line stands alone. In the last case lengths of
// 120 and 90 agree on no width, so the broken path is not joined and no error is found.
INSTANTIATE_TEST_SUITE_P(
    Logs, WholeLines,
    ::testing::Values(
        WholeLineCase{
            "PathBrokenAtTheColon",
            {Exactly(79, Path, "tab.tex:"), "1: Undefined control sequence.", "l.1 \\foo"},
            {1, 0, 0},
            {E, E, C},
            {1}},
        WholeLineCase{
            "PathBrokenInsideTheLineNumber",
            {Exactly(79, Path, "tab.tex:1"), "23: Undefined control sequence.", "l.123 \\foo"},
            {1, 0, 0},
            {E, E, C},
            {1}},
        WholeLineCase{"PathBrokenInsideTheName",
                      {Exactly(79, Path), "tab.tex:7: Undefined control sequence."},
                      {1, 0, 0},
                      {E, E},
                      {1}},
        WholeLineCase{"PathBrokenTwice",
                      {Exactly(79, Path), std::string(79, 'x'), "y.tex:7: Emergency stop."},
                      {1, 0, 0},
                      {E, E, E},
                      {1}},
        // pTeX keeps a two-byte EUC-JP character whole: the line ends a byte early.
        WholeLineCase{
            "EucJpNameKeptWhole",
            {Exactly(78, "./", "\xC6\xFC"), "\xCB\xDC.tex:3: Undefined control sequence."},
            {1, 0, 0},
            {E, E},
            {1}},
        // upTeX keeps a three-byte UTF-8 character whole: one or two bytes early.
        WholeLineCase{"Utf8NameKeptWhole",
                      {Exactly(77, "./"), "日本.tex:3: Undefined control sequence."},
                      {1, 0, 0},
                      {E, E},
                      {1}},
        WholeLineCase{
            "WrappedWarningColouredWhole",
            {Exactly(79, "LaTeX Warning: Reference `sec:results-and-discussion' on page "),
             "1 undefined on input line 12.", "", "Package hyperref Warning: Token"},
            {0, 2, 0},
            {W, W, P, W},
            {1, 4}},
        WholeLineCase{"WrappedBox",
                      {Exactly(79, "Overfull \\hbox (15.0pt too wide) in paragraph at lines "),
                       "12--14", "[]\\JY1/mc/m/n/10 text"},
                      {0, 0, 1},
                      {B, B, P},
                      {}},
        // A line as long as the width that TeX ended itself is followed by an empty line.
        WholeLineCase{"FullLineEndedByTex",
                      {Exactly(79, "! LaTeX Error: "), "", "l.5 \\foo", "! Emergency stop."},
                      {2, 0, 0},
                      {E, E, C, E},
                      {1, 4}},
        WholeLineCase{"ShortLineIsNotCarriedOn",
                      {Exactly(60, Path.substr(0, 40), "tab.tex:"), "1: Undefined control."},
                      {0, 0, 0},
                      {P, P},
                      {}},
        // A raised max_print_line: lines longer than 79 bytes show it.
        WholeLineCase{"RaisedWidthShownTwice",
                      {Exactly(100, "(./a.tex"), "", Exactly(100, Path, "tab.tex:"),
                       "1: Undefined control sequence.", Exactly(79, "! Short "), "l.2"},
                      {2, 0, 0},
                      {P, P, E, E, E, C},
                      {3, 5}},
        WholeLineCase{"LongerLinesWithoutAWidthAreNeverJoined",
                      {Exactly(120, "(./a.tex"), Exactly(90, "(./b.tex"),
                       Exactly(79, Path, "tab.tex:"), "1: Undefined control sequence."},
                      {0, 0, 0},
                      {P, P, P, P},
                      {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WholeLinesAcrossBlocks, AnErrorBrokenOverABlockEndCountsInTheBlockItStartsIn) {
    std::string text = Banner + "\n";
    // The loop ends with the size between Size - 80 and Size - 41. The 79-byte line added next
    // thus starts in the first block, and its continuation, 80 bytes further on, lies at the
    // block's end or beyond. The two assertions below make sure of it.
    while (text.size() + 40 < LineBlock::Size - 40) {
        text += Exactly(39, "Some line") + "\n";
    }
    const std::uint64_t errorLine = 1 + (text.size() - Banner.size() - 1) / 40;
    text += Exactly(79, Path, "tab.tex:") + "\n1: Undefined control sequence.\nrest\n";
    ASSERT_LT(text.find(Path), LineBlock::Size);
    ASSERT_GT(text.find("1: Undefined"), LineBlock::Size);
    for (const std::size_t chunk : {std::size_t{7}, std::size_t{4096}, text.size()}) {
        const Digest digest(text, chunk);
        EXPECT_EQ(digest.last.counts, (TexCounts{1, 0, 0}));
        EXPECT_EQ(digest.last.firstError, errorLine);
        EXPECT_EQ(digest.stops, std::vector<std::uint64_t>{errorLine});
        // The continuation lies in the next block but still takes its kind from the head in the
        // block before.
        EXPECT_EQ(digest.kinds[errorLine + 1], E);
        // The head alone does not show an error, as the line number comes only after the break.
        // The first block must be marked all the same, because the stop is at the head.
        EXPECT_TRUE(digest.index.Block(0).hasStop);
    }
}

TEST(WholeLinesAcrossBlocks, ARunOfFullLinesIsToldFromItsHead) {
    // No banner opens this text, yet its error has to be counted. The run that follows is 2000 x
    // 79 = 158000 bytes without a line end, and it must not take over the kind of "! Start".
    std::string text = "! Start\n";
    for (int i = 0; i < 2000; ++i) {
        text += std::string(79, 'x');
    }
    text += "\nl.1\n";
    const Digest digest(text, 1000);
    EXPECT_EQ(digest.last.counts, (TexCounts{1, 0, 0}));
    EXPECT_EQ(digest.kinds[1], P);
    // Counted from the end: the last entry is the empty line after the final line end and the one
    // before it is "l.1". This holds however many lines the index makes of the long run.
    EXPECT_EQ(digest.kinds[digest.kinds.size() - 2], C);
}

TEST(ContinuesOnNext, FollowsTheWrapWidthAndWholeCharacters) {
    struct Case {
        std::string line;
        std::string next;
        std::size_t width;
        bool continues;
    };
    // A line goes on if it is exactly as long as the width, or shorter only because the next
    // character would not fit: 78 + 2 = 80 exceeds 79 and continues, 77 + 2 = 79 would have fitted
    // and does not. A line over the width was not broken at it. An empty next line does not
    // prevent the join here, but one that opens a message of its own does.
    const Case cases[] = {
        {std::string(79, 'a'), "b", 79, true},
        {std::string(79, 'a'), "", 79, true},
        {std::string(78, 'a'), "b", 79, false},
        {std::string(78, 'a'), "\xC6\xFC", 79, true},  // EUC-JP
        {std::string(77, 'a'), "\xC6\xFC", 79, false}, // would have fitted
        {std::string(77, 'a'), "日", 79, true},        // UTF-8, three bytes
        {std::string(76, 'a'), "日", 79, false},
        {std::string(76, 'a'), "\xF0\x9F\x98\x80", 79, true},
        {std::string(80, 'a'), "b", 79, false},
        {std::string(79, 'a'), "b", NoWrap, false},
        {"", "", NoWrap, false},
        {std::string(100, 'a'), "b", 100, true},
        // TeX opens a message right after a line it broke.
        {std::string(79, 'a'), "./b.tex:3: Undefined control sequence.", 79, false},
        {std::string(79, 'a'), "! Emergency stop.", 79, false},
        {std::string(79, 'a'), "LaTeX Warning: Label(s) may have changed.", 79, false},
        {std::string(79, 'a'), "l.12 \\foo", 79, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContinuesOnNext(c.line, c.next, c.width), c.continues)
            << c.line.size() << " bytes, width " << c.width << ", next " << c.next;
    }

    // pTeX writes UTF-8 but counts a Japanese character as its two EUC-JP bytes.
    const std::string kanji39 = [] {
        // 39 characters count as 78 columns in EUC-JP but take 117 bytes in UTF-8, so counting
        // bytes would put this text far beyond the width.
        std::string text;
        for (int i = 0; i < 39; ++i) {
            text += "表";
        }
        return text;
    }();
    // From 78 columns, one more letter reaches 79 and the line continues. Followed by "b" it does
    // not, as 78 + 1 would have fitted, but followed by another kanji it does, as 78 + 2 is 80.
    // With "ab" added the line is itself 80 wide and cannot have been broken at 79.
    const Case ptex[] = {
        {kanji39 + "a", "b", 79, true},
        {kanji39, "b", 79, false},
        {kanji39, "表", 79, true}, // kept whole
        {kanji39 + "ab", "b", 79, false},
        {std::string(77, 'a') + "\xC6\xFC", "b", 79, true}, // a name written in EUC-JP
        {std::string(79, 'a'), "b", 79, true},
    };
    for (const Case& c : ptex) {
        EXPECT_EQ(ContinuesOnNext(c.line, c.next, c.width, WrapCount::PtexEuc), c.continues)
            << c.line << " then " << c.next;
    }
    // The same text measured both ways: 1 + 2 + 2 = 5 with the UTF-8 kanji counted as two, and 1 +
    // 3 + 2 = 6 in plain bytes.
    EXPECT_EQ(PrintedLength("a表\xC6\xFC", WrapCount::PtexEuc), 5u);
    EXPECT_EQ(PrintedLength("a表\xC6\xFC", WrapCount::Bytes), 6u);
}

TEST(LogDialect, TheFirstLineTellsTheTool) {
    struct Case {
        const char* line;
        LogTool tool;
    };
    // The banner must start in the first column, so a leading space gives Unnamed. A "This is"
    // line with a name that is not known gives Other, which differs from having no banner. BibTeX
    // names contain "TeX" but must not be taken for it, and Biber's banner comes after its own log
    // prefix.
    const Case cases[] = {
        {"This is e-pTeX, Version 3.141592653-p4.0.0 (TeX Live 2022/Debian)", LogTool::Tex},
        {"This is e-upTeX, Version 3.141592653-p4.0.0-u1.28", LogTool::Tex},
        {"This is pdfTeX, Version 3.141592653-2.6-1.40.24", LogTool::Tex},
        {"This is LuaHBTeX, Version 1.15.0 (TeX Live 2022/Debian)", LogTool::Tex},
        {"This is XeTeX, Version 3.141592653-2.6-0.999994", LogTool::Tex},
        {"This is TeX, Version 3.141592653", LogTool::Tex},
        {"This is BibTeX, Version 0.99d (TeX Live 2022/Debian)", LogTool::Bibtex},
        {"This is pBibTeX, Version 0.99d-j0.35-20220117", LogTool::Bibtex},
        {"This is upBibTeX, Version 0.99d-j0.35-u1.28", LogTool::Bibtex},
        {"This is 8-bit Big BibTeX version 0.99d", LogTool::Bibtex},
        {"[0] Config.pm:307> INFO - This is Biber 2.19", LogTool::Biber},
        {"This is makeindex, version 2.16 [TeX Live 2022] (kpathsea + Thai support).",
         LogTool::Makeindex},
        {"This is mendex, version 2.6f [14-Aug-2009] (utf8.euc).", LogTool::Makeindex},
        {"This is upmendex version 1.00 [14-Aug-2022].", LogTool::Makeindex},
        {"This is dvipdfmx, Version 20220710", LogTool::Other},
        {"This is Sphinx", LogTool::Other},
        {"make: *** [all] Error 1", LogTool::Unnamed},
        {" This is pdfTeX, Version", LogTool::Unnamed},
        {"", LogTool::Unnamed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectLogTool(c.line), c.tool) << c.line;
    }
}

TEST(LogDialect, TheHeadTellsTheWrapWidth) {
    struct Case {
        const char* name;
        std::vector<std::size_t> lengths;
        std::size_t width;
    };
    // One line over the default is tolerated, but a second one puts the default in doubt. Then the
    // width is the greatest length if it occurs twice, as with 100, and NoWrap if it occurs once,
    // as with 120 and 90 or when 140 follows two of 100. Lengths of 4096 do not count as a width
    // even when repeated.
    const Case cases[] = {
        {"short lines", {10, 40, 60}, TexWrapWidth},
        {"full lines", {79, 79, 12}, TexWrapWidth},
        {"one longer line, as TeX's statistics", {79, 80, 30}, TexWrapWidth},
        {"two longer lines", {79, 120, 30, 90}, NoWrap},
        {"a raised width shown twice", {100, 30, 100, 99}, 100},
        {"a longer line after", {100, 100, 140}, NoWrap},
        {"pieces of a long line", {4096, 4096, 10}, NoWrap},
    };
    for (const Case& c : cases) {
        LogDialectGuess guess;
        // The banner has to be seen first, since it names the tool. It is padded beyond 200 bytes
        // to show that its own length is no evidence: otherwise it would be a second long line
        // beside the one of 80 and turn that case into NoWrap.
        guess.See(Banner + std::string(200, ' '));
        for (const std::size_t length : c.lengths) {
            guess.See(std::string(length, 'x'));
        }
        EXPECT_EQ(guess.Dialect().wrapWidth, c.width) << c.name;
    }
    LogDialectGuess ptex;
    ptex.See("This is e-pTeX, Version 3.141592653-p4.0.0-220214-2.6 (utf8.euc) (TeX Live 2022)");
    // A single long line, here a file name, leaves the default width in place, while the
    // "(utf8.euc)" in the banner switches the counting to EUC-JP.
    ptex.See("(./" + std::string(100, 'x') + ".tex");
    EXPECT_EQ(ptex.Dialect(), (LogDialect{LogTool::Tex, TexWrapWidth, WrapCount::PtexEuc}));
    LogDialectGuess bibtex;
    bibtex.See("This is BibTeX, Version 0.99d");
    // The wrap width belongs to TeX logs; for BibTeX the dialect says NoWrap, so its lines are not
    // joined by length.
    EXPECT_EQ(bibtex.Dialect(), (LogDialect{LogTool::Bibtex, NoWrap}));
}

} // namespace
