// SPDX-License-Identifier: MIT
#include "IndexedLog.h"
#include "LogIndexBuilder.h"
#include "LogLineFinder.h"
#include "StopWalk.h"
#include "TexLog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks how TeX logs are read at two levels: single lines go through ClassifyTexLine, and a real
// log loaded by ReadFixture goes through IndexedLog, whose last batch, line index and finder are
// then compared with known values. The batch supplies dialect, counts and first error, while the
// finder walks the stops in both directions. A one-line make log fed straight to LogIndexBuilder
// covers input that names no tool.
std::string ReadFixture(const std::string& name) {
    return ReadFileBytes(std::string(TESSARO_TEST_DATA) + "/" + name);
}

TEST(TexLog, ClassifiesTheLinesTexWrites) {
    struct Case {
        const char* line;
        TexLineKind kind;
    };
    // Position matters as much as wording: "l." needs a digit after it, an indented "Overfull" is
    // Plain, and "Time: 12:30:" is Plain although a number stands between colons as in a file
    // line.
    const Case cases[] = {
        {"! Undefined control sequence.", TexLineKind::Error},
        {"! LaTeX Error: File `x.sty' not found.", TexLineKind::Error},
        {"!  ==> Fatal error occurred, no output PDF file produced!", TexLineKind::Error},
        {"./paper.tex:6: Undefined control sequence.", TexLineKind::Error},
        {"./\xCF\xC0\xCA\xB8.tex:6: Undefined control sequence.", TexLineKind::Error},
        {"l.7 \\undefinedmacro", TexLineKind::ErrorContext},
        {"l.12", TexLineKind::ErrorContext},
        {"l.x is no line", TexLineKind::Plain},
        {"LaTeX Warning: Reference `a' on page 1 undefined on input line 3.", TexLineKind::Warning},
        {"LaTeX Font Warning: Font shape `JT1/mc/m/it' undefined", TexLineKind::Warning},
        {"Package hyperref Warning: Token not allowed in a PDF string", TexLineKind::Warning},
        {"Class jsarticle Warning: option ignored", TexLineKind::Warning},
        {"pdfTeX warning (ext4): destination with the same identifier", TexLineKind::Warning},
        {"LaTeX Font Info:    Checking defaults for OML/cmm/m/it on input line 2.",
         TexLineKind::Plain},
        {"Package: array 2022/09/04 v2.5g Tabular extension (FMi)", TexLineKind::Plain},
        {"Overfull \\hbox (81.72162pt too wide) detected at line 5", TexLineKind::Box},
        {"Underfull \\vbox (badness 10000) has occurred while \\output is active",
         TexLineKind::Box},
        {" Overfull \\hbox, indented", TexLineKind::Plain},
        {"Output written on paper.dvi (1 page, 552 bytes).", TexLineKind::Plain},
        {"Time: 12:30: not a file line", TexLineKind::Plain},
        {"", TexLineKind::Plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyTexLine(c.line), c.kind) << c.line;
    }
}

// A log written by pLaTeX for tests/data/failing.tex: two undefined control sequences, an
// undefined reference and citation, and an overfull box.
TEST(TexLog, APlatexLogGivesItsCountsFirstErrorAndStops) {
    IndexedLog log(ReadFixture("failing.log"));
    // An empty text ends the test here, before the batch and first error of a log that was not
    // read are looked at.
    ASSERT_FALSE(log.text.empty());
    const LogIndexBatch& batch = log.last;
    const LineIndex& index = log.index;
    LogLineFinder& finder = log.finder;

    EXPECT_EQ(batch.dialect, (LogDialect{LogTool::Tex, TexWrapWidth, WrapCount::PtexEuc}));
    // The order is errors, warnings, boxes. The five stops below are the 2 errors plus the 3
    // warnings, so the box is counted but never stopped at.
    EXPECT_EQ(batch.counts, (TexCounts{2, 3, 1}));
    ASSERT_TRUE(batch.firstError);
    EXPECT_EQ(finder.LineBytes(*batch.firstError), "! Undefined control sequence.");
    EXPECT_EQ(finder.LineBytes(*batch.firstError + 1), "l.7 \\undefinedmacro");

    std::vector<std::string> forward;
    for (const std::uint64_t stop : NextStops(finder)) {
        forward.emplace_back(finder.LineBytes(stop).substr(0, 30));
    }
    const std::vector<std::string> stops = {
        "LaTeX Warning: Reference `nowh", "! Undefined control sequence.",
        "! Undefined control sequence.", "LaTeX Warning: Citation `missi",
        "LaTeX Warning: There were unde"};
    EXPECT_EQ(forward, stops);

    std::vector<std::string> backward;
    // The walk starts at the last line, yet its result is compared with the same list as the
    // forward one, so PreviousStops has to hand back the stops in file order.
    for (const std::uint64_t stop : PreviousStops(finder, index.LineCount() - 1)) {
        backward.emplace_back(finder.LineBytes(stop).substr(0, 30));
    }
    EXPECT_EQ(backward, stops);
}

TEST(TexLog, AnotherFileIsNoTexLog) {
    LogIndexBuilder builder;
    builder.Feed("make: *** [all] Error 1\n", true);
    const LogIndexBatch batch = builder.TakeBatch();
    EXPECT_EQ(batch.dialect.tool, LogTool::Unnamed);
    EXPECT_FALSE(batch.firstError);
}

} // namespace
