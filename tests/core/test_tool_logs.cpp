// SPDX-License-Identifier: MIT
#include "IndexedLog.h"
#include "LogDialect.h"
#include "LogEntry.h"
#include "LogIndexBuilder.h"
#include "LogLineFinder.h"
#include "StopWalk.h"
#include "ToolLogs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs logs of TeX, BibTeX, Biber and makeindex-like tools through one reading path and checks
// that all of them yield the same kind of result. Each fixture is indexed by IndexedLog, its batch
// gives tool, counts and first error, and its finder gives the stops as whole lines. PlaceOfEntry
// then turns a stop and the lines after it into file, line number and message. The remaining tests
// call the classifier and PlaceOfEntry directly with short lines, where the tool passed in decides
// how the text is read.
std::string ReadFixture(const std::string& name) {
    return ReadFileBytes(std::string(TESSARO_TEST_DATA) + "/tools/" + name);
}

// One row per fixture. Counts are in the order errors, warnings, boxes, and an empty firstError
// says that the log must have no error at all.
struct ToolLogCase {
    const char* file;
    LogTool tool;
    TexCounts counts;
    // The start of each error or warning, in order, as F8 reaches them.
    std::vector<std::string> stops;
    // The start of the first error's whole line.
    std::string firstError;
    // Where the first stop points.
    LogEntryPlace firstPlace;
};

class ToolLogs : public ::testing::TestWithParam<ToolLogCase> {};

// The logs in tests/data/tools were written by the tools themselves (make-tool-logs.sh); the
// counts are those each tool's own summary gives.
TEST_P(ToolLogs, CountAsTheToolItselfDoes) {
    const ToolLogCase& c = GetParam();
    IndexedLog log(ReadFixture(c.file));
    // Stops the row at once if the fixture gave no text, since everything below would then fail
    // for the wrong reason.
    ASSERT_FALSE(log.text.empty()) << c.file;
    const LogIndexBatch& batch = log.last;
    LogLineFinder& finder = log.finder;

    EXPECT_EQ(batch.dialect.tool, c.tool);
    EXPECT_EQ(batch.counts, c.counts);
    std::vector<std::string> stops;
    for (const std::uint64_t stop : NextStops(finder)) {
        // The whole line is taken, with pieces that TeX wrapped joined again, so an expected start
        // may be longer than one printed line.
        stops.push_back(finder.WholeLineText(stop));
        // The kinds are shared by all tools: a BibTeX or Biber stop has to pass the same IsTexStop
        // test as one from TeX.
        EXPECT_TRUE(IsTexStop(finder.LineKind(stop)));
    }
    // This must be an assertion that ends the test, because the loop below uses the index of one
    // list in the other.
    ASSERT_EQ(stops.size(), c.stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        EXPECT_TRUE(stops[i].starts_with(c.stops[i])) << stops[i] << "\n" << c.stops[i];
    }
    // The first stop can be a warning, so it is not always the first error: in wrapped.log it is
    // the undefined reference, while the first error comes after it.
    const std::optional<std::uint64_t> first = finder.NextStop(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(
        PlaceOfEntry(c.tool, finder.WholeLineText(*first), finder.FollowingWholeLines(*first, 12)),
        c.firstPlace);
    // Both sides must agree on whether there is an error. The rows for mendex.ilg and
    // biber-clean.blg hold warnings only, so their batch must leave firstError unset even though
    // they have stops.
    ASSERT_EQ(batch.firstError.has_value(), !c.firstError.empty());
    if (batch.firstError) {
        EXPECT_TRUE(finder.WholeLineText(*batch.firstError).starts_with(c.firstError))
            << finder.WholeLineText(*batch.firstError);
    }
}

// With the file names added below, these paths run past TeX's usual 79 columns, so the expected
// starts match only after the wrapped pieces are joined.
const std::string Chapters = "./chapters/03-experimental-results-and-discussion/";
const std::string UndefinedReference =
    "LaTeX Warning: Reference `sec:a-rather-long-label-for-the-experimental-results-and-"
    "discussion' on page 1 undefined on input line 3.";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ToolLogs,
    ::testing::Values(
        ToolLogCase{"wrapped.log",
                    LogTool::Tex,
                    {3, 2, 0},
                    {UndefinedReference,
                     Chapters + "table----------------end.tex:1: Undefined control sequence.",
                     Chapters + "figure--------------end.tex:12: Undefined control sequence.",
                     Chapters + "the-whole-chapter----------------end.tex:1: Undefined",
                     "LaTeX Warning: There were undefined references."},
                    Chapters + "table----------------end.tex:1: Undefined control sequence.",
                    {"", 3,
                     "LaTeX Warning: Reference "
                     "`sec:a-rather-long-label-for-the-experimental-results-and-discussion' on "
                     "page 1 undefined on input line 3."}},
        ToolLogCase{
            "uplatex.log",
            LogTool::Tex,
            {1, 0, 0},
            {"./chapters/実験結果/表計算ソフトによる詳細な分析と考察の結果.tex:1: Undefined"},
            "./chapters/実験結果/表計算ソフトによる詳細な分析と考察の結果.tex:1: Undefined",
            {"./chapters/実験結果/表計算ソフトによる詳細な分析と考察の結果.tex", 1,
             "Undefined control sequence."}},
        ToolLogCase{
            "platex-japanese.log",
            LogTool::Tex,
            {1, 0, 0},
            {"./chapters/\xBC\xC2\xB8\xB3\xB7\xEB\xB2\xCC/"},
            "./chapters/\xBC\xC2\xB8\xB3\xB7\xEB\xB2\xCC/",
            {"./chapters/\xBC\xC2\xB8\xB3\xB7\xEB\xB2\xCC/"
             "\xC9\xBD\xB7\xD7\xBB\xBB\xA5\xBD\xA5\xD5\xA5\xC8\xA4\xCB\xA4\xE8\xA4\xEB\xBE\xDC\xBA"
             "\xD9\xA4\xCA\xCA\xAC\xC0\xCF\xA4\xC8\xB9\xCD\xBB\xA1\xA4\xCE\xB7\xEB\xB2\xCC.tex",
             1, "Undefined control sequence."}},
        ToolLogCase{"pbibtex.blg",
                    LogTool::Bibtex,
                    {1, 5, 0},
                    {"I was expecting a `,' or a `}'---line 10 of file refs.bib",
                     "Warning--I didn't find a database entry for \"missing\"",
                     "Warning--empty title in broken", "Warning--empty journal in broken",
                     "Warning--empty year in broken", "Warning--empty journal in nojournal"},
                    "I was expecting a `,' or a `}'---line 10 of file refs.bib",
                    {"refs.bib", 10, "I was expecting a `,' or a `}'"}},
        ToolLogCase{"mendex.ilg",
                    LogTool::Makeindex,
                    {0, 3, 0},
                    {"Warning: Incomplete first argument in index.idx, line 5",
                     "Making index file.Warning: Unmatched range opening",
                     "Warning: Unmatched range closing operator"},
                    "",
                    {"index.idx", 5, "Incomplete first argument"}},
        ToolLogCase{"makeindex.ilg",
                    LogTool::Makeindex,
                    {1, 3, 0},
                    {"!! Input index error (file = index.idx, line = 5):",
                     "## Warning (input = index.idx, line = 1; output = index.ind, line = 3):",
                     "## Warning (input = index.idx, line = 3; output = index.ind, line = 19):",
                     "## Warning (input = index.idx, line = 7; output = index.ind, line = 23):"},
                    "!! Input index error (file = index.idx, line = 5):",
                    {"index.idx", 5, "Incomplete first argument (premature LFD)."}},
        ToolLogCase{
            "biber.blg",
            LogTool::Biber,
            {1, 0, 0},
            {"[374] Utils.pm:399> ERROR - BibTeX subsystem: "},
            "[374] Utils.pm:399> ERROR - BibTeX subsystem: ",
            {"", 10,
             "BibTeX subsystem: /tmp/biber_tmp_iTD1/8fe4c9854184545302f21ebf0d47516c_27051.utf8, "
             "line 10, syntax error: found \"title\", expected end of entry (\"}\" or \")\") "
             "(skipping to next \"@\")"}},
        ToolLogCase{"biber-clean.blg",
                    LogTool::Biber,
                    {0, 1, 0},
                    {"[418] Biber.pm:130> WARN - I didn't find a database entry for 'missing'"},
                    "",
                    {"", 0, "I didn't find a database entry for 'missing' (section 0)"}}),
    [](const auto& row) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique, so dots and hyphens are dropped: "biber-clean.blg" becomes "bibercleanblg",
        // still distinct from "biberblg".
        std::string name = row.param.file;
        std::erase_if(name, [](char c) { return c == '.' || c == '-'; });
        return name;
    });

TEST(ToolLogs, ALogOfAToolNotKnownHasNoDigest) {
    LogIndexBuilder builder;
    // The banner names a tool without a digest, and the next two lines would be an error and a
    // warning in a TeX log. Their counts must stay at zero, which shows that the first line
    // decides how the rest is read.
    builder.Feed("This is dvipdfmx, Version 20220710\n! Undefined control sequence.\n"
                 "LaTeX Warning: Reference\n",
                 true);
    const LogIndexBatch batch = builder.TakeBatch();
    EXPECT_EQ(batch.dialect.tool, LogTool::Other);
    EXPECT_FALSE(HasDigest(batch.dialect.tool));
    EXPECT_EQ(batch.counts, TexCounts{});
    EXPECT_FALSE(batch.firstError);
}

TEST(ToolLogs, LinesOfEachToolAreTold) {
    struct Case {
        LogTool tool;
        const char* line;
        TexLineKind kind;
    };
    // BibTeX errors are told by what follows the three hyphens, even when no message comes before
    // them. For Biber the level word decides, so an INFO line that mentions WARNINGS is Plain. The
    // TeX error line is repeated under Bibtex and Other to show that its leading "!" means nothing
    // there.
    const Case cases[] = {
        {LogTool::Bibtex, "Repeated entry---line 17 of file refs.bib", TexLineKind::Error},
        {LogTool::Bibtex, "---line 3 of file paper.aux", TexLineKind::Error},
        {LogTool::Bibtex, "I found no \\citation commands---while reading file paper.aux",
         TexLineKind::Error},
        {LogTool::Bibtex, "Warning--empty journal in x", TexLineKind::Warning},
        {LogTool::Bibtex, "(There was 1 error message)", TexLineKind::Plain},
        {LogTool::Bibtex, "! Undefined control sequence.", TexLineKind::Plain},
        {LogTool::Biber, "[123] Utils.pm:209> ERROR - BibTeX subsystem: refs.bib, line 10",
         TexLineKind::Error},
        {LogTool::Biber, "[99] Biber.pm:131> WARN - I didn't find a database entry for 'x'",
         TexLineKind::Warning},
        {LogTool::Biber, "[200] Biber.pm:133> INFO - WARNINGS: 2", TexLineKind::Plain},
        {LogTool::Makeindex, "!! Input style error (file = x.ist, line = 2):", TexLineKind::Error},
        {LogTool::Makeindex,
         "## Warning (input = x.idx, line = 1; output = x.ind, line = 3):", TexLineKind::Warning},
        {LogTool::Makeindex, "3 warnings, written in index.ilg.", TexLineKind::Plain},
        {LogTool::Other, "! Undefined control sequence.", TexLineKind::Plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyLogLine(c.tool, c.line), c.kind) << c.line;
    }
}

TEST(ToolLogs, EntriesPointToTheirPlace) {
    struct Case {
        LogTool tool;
        const char* whole;
        std::vector<std::string> following;
        LogEntryPlace place;
    };
    const Case cases[] = {
        {LogTool::Tex,
         "! Undefined control sequence.",
         {"<recently read> \\foo", "l.17 \\foo", "! Next."},
         {"", 17, "Undefined control sequence."}},
        {LogTool::Tex, "! Emergency stop.", {"! Next.", "l.3"}, {"", 0, "Emergency stop."}},
        {LogTool::Tex,
         "./a b/x.tex:12: Undefined control sequence.",
         {},
         {"./a b/x.tex", 12, "Undefined control sequence."}},
        {LogTool::Tex,
         "Overfull \\hbox (15.0pt too wide) in paragraph at lines 12--14",
         {},
         {"", 12, "Overfull \\hbox (15.0pt too wide) in paragraph at lines 12--14"}},
        {LogTool::Tex,
         "Underfull \\vbox (badness 10000) detected at line 40",
         {},
         {"", 40, "Underfull \\vbox (badness 10000) detected at line 40"}},
        {LogTool::Tex,
         "LaTeX Warning: Label(s) may have changed.",
         {},
         {"", 0, "LaTeX Warning: Label(s) may have changed."}},
        {LogTool::Bibtex,
         "Warning--I'm ignoring x's extra \"author\" field--line 5 of file refs.bib",
         {},
         {"refs.bib", 5, "I'm ignoring x's extra \"author\" field"}},
        {LogTool::Bibtex, "Warning--empty journal in x", {}, {"", 0, "empty journal in x"}},
        {LogTool::Makeindex,
         "## Warning (input = a.idx, line = 7; output = a.ind, line = 23):",
         {"   -- Conflicting entries."},
         {"a.idx", 7, "Conflicting entries."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceOfEntry(c.tool, c.whole, c.following), c.place) << c.whole;
    }
}

} // namespace
