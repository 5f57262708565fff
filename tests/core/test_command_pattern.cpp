// SPDX-License-Identifier: MIT
#include "CommandPattern.h"

#include <gtest/gtest.h>

using Words = std::vector<std::string>;

// The folder keeps its closing slash, so dir followed by name gives the path back. The extension
// is stored without its dot, which makes "x." and "x" equal in base and ext; they differ in name
// alone. The dot is searched for within the name: in "/a.b/c" a search over the whole path would
// cut inside the folder.
TEST(SplitSourcePath, CutsAtLastSlashAndLastDot) {
    struct Case {
        const char* name;
        const char* path;
        SourcePath parts;
    };
    const Case cases[] = {
        {"plain", "/home/u/work/paper.tex", {"/home/u/work/", "paper.tex", "paper", "tex"}},
        {"several dots", "/w/a.b.c", {"/w/", "a.b.c", "a.b", "c"}},
        {"no dot", "/w/Makefile", {"/w/", "Makefile", "Makefile", ""}},
        {"leading dot", "/home/u/.profile", {"/home/u/", ".profile", "", "profile"}},
        {"trailing dot", "/w/x.", {"/w/", "x.", "x", ""}},
        {"dot in folder only", "/a.b/c", {"/a.b/", "c", "c", ""}},
        {"no folder", "paper.tex", {"", "paper.tex", "paper", "tex"}},
        {"root file", "/x.tex", {"/", "x.tex", "x", "tex"}},
        {"folder only", "/w/sub/", {"/w/sub/", "", "", ""}},
        {"backslash and colon are name characters",
         "/w/a\\b:c.tex",
         {"/w/", "a\\b:c.tex", "a\\b:c", "tex"}},
        {"multi-byte name", "/データ/論文.tex", {"/データ/", "論文.tex", "論文", "tex"}},
        {"empty", "", {"", "", "", ""}},
    };
    // The checks are EXPECT, not ASSERT, so one wrong row does not hide the rows after it; the
    // streamed name tells which row failed.
    for (const auto& c : cases) {
        const SourcePath parts = SplitSourcePath(c.path);
        EXPECT_EQ(parts.dir, c.parts.dir) << c.name;
        EXPECT_EQ(parts.name, c.parts.name) << c.name;
        EXPECT_EQ(parts.base, c.parts.base) << c.name;
        EXPECT_EQ(parts.ext, c.parts.ext) << c.name;
    }
}

// %F inserts the file name inside double quotes and doubles the quotes it contains, while %B and
// %E insert bare text. Inserted text is not scanned again, so a file called "%B.tex" keeps its
// name. In "%%F" the first percent sign is followed by no placeholder letter and stays as text;
// the scan then goes on at the second one and finds %F.
TEST(ExpandOption, ReplacesPlaceholdersInOnePass) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* file;
        const char* text;
    };
    // Since %F brings its own quotes, a pattern that already has quotes around it ends up with two
    // pairs. Unknown letters, lower-case ones and a percent sign at the very end are copied
    // through unchanged.
    const Case cases[] = {
        {"%F alone quotes the name", "%F", "paper.tex", "\"paper.tex\""},
        {"default pattern gives two pairs of quotes", "\"%F\"", "paper.tex", "\"\"paper.tex\"\""},
        {"base and extension", "%B.%E", "paper.tex", "paper.tex"},
        {"base alone", "%B", "paper.tex", "paper"},
        {"base cut at the last dot", "%B-%B", "a.b.c", "a.b-a.b"},
        {"last extension", "%E", "a.b.c", "c"},
        {"no dot", "[%B][%E]", "README", "[README][]"},
        {"leading dot", "[%B][%E]", ".profile", "[][profile]"},
        {"lower case is not a placeholder", "%f %b %e", "paper.tex", "%f %b %e"},
        {"quotes in the name are doubled", "%F", "say \"hi\".tex", "\"say \"\"hi\"\".tex\""},
        {"name holding %B is not rescanned", "%F", "%B.tex", "\"%B.tex\""},
        {"base holding %E is not rescanned", "%B", "x%E.tex", "x%E"},
        {"percent in the name", "%B.%E", "100%Best.tex", "100%Best.tex"},
        {"double percent", "%%F", "a.tex", "%\"a.tex\""},
        {"lone percent at the end", "x%", "a.tex", "x%"},
        {"other text kept", "-interaction=nonstopmode %F", "a.tex",
         "-interaction=nonstopmode \"a.tex\""},
        {"empty pattern", "", "a.tex", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandOption(c.pattern, c.file), c.text) << c.name;
    }
}

// A word starts at the first character that is not a blank, or at a quote, which is why a pair of
// empty quotes yields an empty word but a run of blanks yields nothing. Quotes switch grouping on
// and off in the middle of a word too.
TEST(SplitPatternWords, FollowsWindowsCommandLineRules) {
    struct Case {
        const char* name;
        const char* pattern;
        Words words;
    };
    const Case cases[] = {
        {"blanks separate", "a b  c", {"a", "b", "c"}},
        {"tabs separate", "a\tb \t c", {"a", "b", "c"}},
        {"leading and trailing blanks", "  a  ", {"a"}},
        {"quotes group and are dropped", "\"a b\" c", {"a b", "c"}},
        {"quotes inside a word", "x\"a b\"y", {"xa by"}},
        {"doubled quote inside quotes is literal", "\"a\"\"b\"", {"a\"b"}},
        {"empty quotes make an empty word", "a \"\" b", {"a", "", "b"}},
        {"unterminated quote runs to the end", "\"a b", {"a b"}},
        {"backslashes are literal", "a\\b \"c\\\" d", {"a\\b", "c\\", "d"}},
        {"percent kept", "%F", {"%F"}},
        {"empty pattern", "", {}},
        {"blanks only", " \t ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitPatternWords(c.pattern), c.words) << c.name;
    }
}

// The result is a list of arguments, not a command line, so blanks, tabs, newlines and quotes in a
// file name must not divide it or be dropped. That holds if the pattern is cut into words without
// regard to what the name contains: %F with "my  paper.tex" gives one argument with both blanks.
// Unlike ExpandOption, %F adds no quotes here.
TEST(ExpandArguments, KeepsTheNameWithinOneArgument) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* file;
        Words args;
    };
    // An unquoted placeholder that expands to nothing leaves no argument: "%B %E" with README
    // gives just README. Quotes around %E ask for the argument even when it is empty. Quotes also
    // break up a placeholder, so %"F" is the plain text %F.
    const Case cases[] = {
        {"default pattern", "\"%F\"", "paper.tex", {"paper.tex"}},
        {"bare %F", "%F", "paper.tex", {"paper.tex"}},
        {"base and extension", "%B.%E", "paper.tex", {"paper.tex"}},
        {"base alone", "%B", "paper.tex", {"paper"}},
        {"base twice", "%B-%B", "a.b.c", {"a.b-a.b"}},
        {"extension", "%E", "a.b.c", {"c"}},
        {"options around",
         "-kanji=utf8 -o %B.dvi \"%F\"",
         "paper.tex",
         {"-kanji=utf8", "-o", "paper.dvi", "paper.tex"}},
        {"blanks in the name, default pattern", "\"%F\"", "my paper.tex", {"my paper.tex"}},
        {"blanks in the name, bare %F", "%F", "my  paper.tex", {"my  paper.tex"}},
        {"tab in the name", "%F", "a\tb.tex", {"a\tb.tex"}},
        {"quotes in the name", "\"%F\"", "say \"hi\" now.tex", {"say \"hi\" now.tex"}},
        {"lone quote in the name", "%F x", "a\"b.tex", {"a\"b.tex", "x"}},
        {"placeholder in the name", "\"%F\"", "%B.tex", {"%B.tex"}},
        {"percent in the name", "%F", "100%Best.tex", {"100%Best.tex"}},
        {"command substitution", "%F", "$(rm -rf x).tex", {"$(rm -rf x).tex"}},
        {"semicolon", "%F", "a;b.tex", {"a;b.tex"}},
        {"newline", "%F", "a\nb.tex", {"a\nb.tex"}},
        {"leading dash stays as it is", "%F", "-o.tex", {"-o.tex"}},
        {"base with blanks inside quotes", "\"%B.dvi\"", "my paper.tex", {"my paper.dvi"}},
        {"base with blanks unquoted", "%B", "my paper.tex", {"my paper"}},
        {"empty extension makes no word", "%B %E", "README", {"README"}},
        {"quoted empty extension is an empty word", "%B \"%E\"", "README", {"README", ""}},
        {"empty quoted word", "\"\" %F", "a.tex", {"", "a.tex"}},
        {"placeholder split by quotes is text", "%\"F\"", "a.tex", {"%F"}},
        {"lower case is not a placeholder", "%f", "a.tex", {"%f"}},
        {"empty pattern", "", "a.tex", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandArguments(c.pattern, c.file), c.args) << c.name;
    }
}

// The result is the folder, the base, a dot and the new extension, with the parts cut as
// SplitSourcePath cuts them. The dot is added even when the extension is empty, giving "/w/x.".
// For "/w/.profile" the base is empty, so the log is "/w/.log".
TEST(LogPathFor, ReplacesTheExtensionOfTheFileName) {
    struct Case {
        const char* name;
        const char* source;
        const char* logExt;
        const char* log;
    };
    // A name without a dot gains an extension instead of having one replaced, and a dot in a
    // folder name must not count: "/a.b/c" becomes "/a.b/c.log".
    const Case cases[] = {
        {"log", "/w/a.tex", "log", "/w/a.log"},
        {"txt", "/w/x.tex", "txt", "/w/x.txt"},
        {"empty extension keeps the dot", "/w/x.tex", "", "/w/x."},
        {"last dot only", "/w/a.b.tex", "log", "/w/a.b.log"},
        {"no dot", "/w/Makefile", "log", "/w/Makefile.log"},
        {"dot in folder only", "/a.b/c", "log", "/a.b/c.log"},
        {"leading dot", "/w/.profile", "log", "/w/.log"},
        {"no folder", "x.tex", "log", "x.log"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogPathFor(c.source, c.logExt), c.log) << c.name;
    }
}

// Empty arguments are dropped before counting, so "paper.tex" with an empty argument on either
// side still counts as one file. Two files give nothing at all instead of the first of them.
TEST(CommandLineSourceFile, TakesExactlyOneNonEmptyArgument) {
    struct Case {
        const char* name;
        Words args;
        // No file is expressed as nullopt, not as an empty string.
        std::optional<std::string> file;
    };
    const Case cases[] = {
        {"one", {"paper.tex"}, "paper.tex"},
        {"relative path kept", {"../a b.tex"}, "../a b.tex"},
        {"two", {"a.tex", "b.tex"}, std::nullopt},
        {"empty before one", {"", "paper.tex"}, "paper.tex"},
        {"empty after one", {"paper.tex", ""}, "paper.tex"},
        {"empty only", {""}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandLineSourceFile(c.args), c.file) << c.name;
    }
}
