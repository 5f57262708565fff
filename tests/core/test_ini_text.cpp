// SPDX-License-Identifier: MIT
#include "IniText.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

// Runs INI text held in strings through lookup and assignment and compares the results. The first
// three tests pair small texts with exact results: the value found, the whole text after an
// assignment, the lines of a section. The later ones check the functions against each other:
// several values set at once against single assignments, and lookups before an assignment against
// lookups after it, in random texts. A last test uses megabyte lines and ten thousand sections.
TEST(IniText, FindsTheFirstMatchingKeyOfTheFirstMatchingSection) {
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        // No value means the key was not found, while an empty string means a key with nothing
        // after its equals sign.
        std::optional<std::string> value;
    };
    // A lone CR ends a line, so in "[0]\nA=1\rB=2\n" A is "1" and B is "2". In "A=5\r\r\n" the
    // first CR ends the line and CR LF ends an empty one, so no CR gets into the value. A
    // byte-order mark is skipped at the start of the text only; later it belongs to the key's
    // name, and A is not found. That literal is split because the hex escape would take the A as
    // another digit.
    const Case cases[] = {
        {"plain", "[0]\nFormTitle=abc\n", "0", "FormTitle", "abc"},
        {"value returned raw", "[0]\nA = x y \n", "0", "A", " x y "},
        {"names trimmed, case folded", " [ Main ] \r\n\tstayontop =1\r\n", "MAIN", "StayOnTop",
         "1"},
        {"crlf excluded", "[0]\r\nA=1\r\nB=2", "0", "B", "2"},
        {"cr at the very end excluded", "[0]\nA=1\r", "0", "A", "1"},
        {"lone cr ends a line", "[0]\nA=1\rB=2\n", "0", "A", "1"},
        {"key after a lone cr", "[0]\nA=1\rB=2\n", "0", "B", "2"},
        {"cr-only file", "[1]\rA=1\r[0]\rA=2\rB=3", "0", "B", "3"},
        {"cr cr lf is a line end and an empty line", "[0]\r\r\nA=5\r\r\nB=6\r\r\n", "0", "A", "5"},
        {"byte-order mark before the first section", "\xEF\xBB\xBF[0]\nA=1\n", "0", "A", "1"},
        {"byte-order mark before a key", "\xEF\xBB\xBF[0]\nA=1\n[1]\n", "1", "A", std::nullopt},
        {"byte-order mark elsewhere is text",
         "[0]\n\xEF\xBB\xBF"
         "A=1\n",
         "0", "A", std::nullopt},
        {"empty value", "[0]\nA=\n", "0", "A", ""},
        {"value holding equals", "[0]\nA=b=c\n", "0", "A", "b=c"},
        {"first key wins", "[0]\nA=1\na=2\n", "0", "A", "1"},
        {"line without equals ignored", "[0]\nA\nA=2\n", "0", "A", "2"},
        {"unclosed bracket is no section", "[0]\n[x=1\n", "0", "[x", "1"},
        {"any bytes in value", "[0]\nA=\0\xff\xfe\n"s, "0", "A", "\0\xff\xfe"s},
        {"missing section", "[0]\nA=1\n", "1", "A", std::nullopt},
        {"key of the next section", "[0]\nA=1\n[1]\nB=2\n", "0", "B", std::nullopt},
        {"key before any section", "A=1\n[0]\n", "0", "A", std::nullopt},
        {"only the first section counts", "[0]\nA=1\n[0]\nB=2\n", "0", "B", std::nullopt},
        {"non-ascii letters not folded", "[0]\n\xc3\x84=1\n", "0", "\xc3\xa4", std::nullopt},
        {"empty text", "", "0", "A", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = FindIniValue(c.text, c.section, c.key);
        // The value is copied into an optional string so that both sides have one type and a
        // missing key still differs from an empty value.
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.value) << c.name;
    }
}

TEST(IniText, AssignsInPlaceOrAppendsToTheSectionOrTheFile) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        // The whole text is compared, so a byte changed anywhere else fails the case too.
        std::string after;
    };
    // Only the trimmed value is replaced: "A= 1 \t" set to 22 becomes "A= 22 \t". A new key goes
    // below the section's last key line, or below its header if it has none, so blank lines and
    // notes stay after it. Added lines take the line end of the file, and an unended last line is
    // ended first. A new section follows one blank line, unless the file already ends with one or
    // holds no lines. Each line break character in a value becomes one blank, so "x\r\ny\nz" is
    // written "x  y z".
    const Case cases[] = {
        {"empty file", "", "0", "A", "1", "[0]\nA=1\n"},
        {"existing key keeps its place", "; c\n[0]\nA=1\nB=2\n\n[1]\nA=3\n", "0", "a", "9",
         "; c\n[0]\nA=9\nB=2\n\n[1]\nA=3\n"},
        {"only the value changes", "[0]\n  left =  5\n", "0", "Left", "7", "[0]\n  left =  7\n"},
        {"blanks after the value stay", "[0]\nA= 1 \t\n", "0", "A", "22", "[0]\nA= 22 \t\n"},
        {"blank value", "[0]\nA=  \n", "0", "A", "3", "[0]\nA=  3\n"},
        {"quotes are part of the value", "[0]\nA = 'x y'\n", "0", "A", "z", "[0]\nA = z\n"},
        {"value holding equals", "[0]\nA=b=c\n", "0", "A", "d", "[0]\nA=d\n"},
        {"new key before blank lines and next section", "[0]\nA=1\n\n[1]\nB=2\n", "0", "C", "3",
         "[0]\nA=1\nC=3\n\n[1]\nB=2\n"},
        {"new key before a trailing non-key line", "[0]\nA=1\n; note\n[1]\n", "0", "C", "3",
         "[0]\nA=1\nC=3\n; note\n[1]\n"},
        {"new key in a section without keys", "[0]\n\n[1]\n", "0", "C", "3", "[0]\nC=3\n\n[1]\n"},
        {"header is the unended last line", "[0]", "0", "C", "3", "[0]\nC=3\n"},
        {"key line is the unended last line", "[0]\nA=1", "0", "C", "3", "[0]\nA=1\nC=3\n"},
        {"rewritten unended last line", "[0]\nA=1", "0", "A", "2", "[0]\nA=2\n"},
        {"cr at the very end completed to crlf", "[0]\r\nA=1\r", "0", "C", "3",
         "[0]\r\nA=1\r\nC=3\r\n"},
        {"new section after a blank line", "[0]\nA=1\n", "MAIN", "ColorCode", "0",
         "[0]\nA=1\n\n[MAIN]\nColorCode=0\n"},
        {"new section, unended file", "[0]\nA=1", "MAIN", "ColorCode", "0",
         "[0]\nA=1\n\n[MAIN]\nColorCode=0\n"},
        {"new section, file ending blank", "[0]\nA=1\n\n", "MAIN", "ColorCode", "0",
         "[0]\nA=1\n\n[MAIN]\nColorCode=0\n"},
        {"crlf in place", "[0]\r\nA=1\r\nB=2\r\n", "0", "A", "5", "[0]\r\nA=5\r\nB=2\r\n"},
        {"crlf new key", "[0]\r\nA=1\r\n\r\n[1]\r\n", "0", "C", "3",
         "[0]\r\nA=1\r\nC=3\r\n\r\n[1]\r\n"},
        {"crlf new section", "[0]\r\nA=1\r\n", "MAIN", "ColorCode", "0",
         "[0]\r\nA=1\r\n\r\n[MAIN]\r\nColorCode=0\r\n"},
        {"cr in place", "[0]\rA=1\rB=2\r", "0", "A", "5", "[0]\rA=5\rB=2\r"},
        {"cr new key", "[0]\rA=1\r\r[1]\r", "0", "C", "3", "[0]\rA=1\rC=3\r\r[1]\r"},
        {"cr new section", "[0]\rA=1", "MAIN", "ColorCode", "0",
         "[0]\rA=1\r\r[MAIN]\rColorCode=0\r"},
        {"cr cr lf in place", "[0]\r\r\nA=5\r\r\n", "0", "A", "7", "[0]\r\r\nA=7\r\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[0]\r\nA=1\r\n", "0", "A", "2",
         "\xEF\xBB\xBF[0]\r\nA=2\r\n"},
        {"byte-order mark alone", "\xEF\xBB\xBF", "0", "A", "1", "\xEF\xBB\xBF[0]\nA=1\n"},
        {"byte-order mark, new section", "\xEF\xBB\xBF[1]\nB=1\n", "0", "A", "1",
         "\xEF\xBB\xBF[1]\nB=1\n\n[0]\nA=1\n"},
        {"line breaks in value become blanks", "", "0", "A", "x\r\ny\nz", "[0]\nA=x  y z\n"},
        {"value written verbatim", "", "0", "E", " \"%F\" ", "[0]\nE= \"%F\" \n"},
        {"first of two same sections", "[0]\nA=1\n[0]\nB=2\n", "0", "B", "3",
         "[0]\nA=1\nB=3\n[0]\nB=2\n"},
        {"other bytes untouched", "[0]\nA=\0\xff\n[1]\n"s, "1", "B", "\xfe",
         "[0]\nA=\0\xff\n[1]\nB=\xfe\n"s},
    };
    for (const auto& c : cases) {
        // With two sections of one name the key is added to the first, even if the second holds
        // it, because a lookup stops at the first.
        EXPECT_EQ(AssignIniValue(c.before, c.section, c.key, c.value), c.after) << c.name;
    }
}

TEST(IniText, FindsTheLinesOfTheFirstMatchingSection) {
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        // A section that is found includes at least its header, so an empty result means there is
        // none.
        std::string lines;
    };
    const Case cases[] = {
        {"up to the next section", "A=0\n[0]\nA=1\n\n[1]\nB=2\n", "0", "[0]\nA=1\n\n"},
        {"to the end", "[0]\nA=1\n[1]\nB=2", "1", "[1]\nB=2"},
        {"first of two", "[0]\nA=1\n[0]\nB=2\n", "0", "[0]\nA=1\n"},
        {"header trimmed, case folded", " [ Main ] \r\nX=1\r\n", "MAIN", " [ Main ] \r\nX=1\r\n"},
        {"cr lines", "[0]\rA=1\r[1]\rB=2", "1", "[1]\rB=2"},
        {"byte-order mark left out", "\xEF\xBB\xBF[0]\nA=1\n", "0", "[0]\nA=1\n"},
        {"unclosed bracket is no section", "[0]\n[x=1\n[1]\n", "0", "[0]\n[x=1\n"},
        {"missing", "[0]\nA=1\n", "1", ""},
        {"empty text", "", "0", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindIniSection(c.text, c.section), c.lines) << c.name;
    }
}

// Several keys set at once end as they do when set one after another, in every shape of file.
TEST(IniText, AssignsSeveralValuesAsOneAfterAnother) {
    // The third key repeats the first in another case, so the later value must win on the line
    // already there. From an empty text the result is "[0]\nFormTitle=again\nLeft=1  2\nTop=\n".
    const std::vector<std::pair<std::string, std::string>> values = {
        {"FormTitle", "x y"}, {"Left", "1\r\n2"}, {"formtitle", "again"}, {"Top", ""}};
    const std::string texts[] = {
        "",
        "[0]\nLeft=5\n[1]\nTop=1\n",
        "[0]\r\nTop=1\r\n\r\n[1]\r\n",
        "[1]\nA=1\n\n[0]\nB=2",
        "[0]\r",
        "x\r",
        "[1]\rA=1\r[0]\rLEFT = 4 \r",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF[0]\r\n formtitle = old \r\n",
        "[0]",
        "[0]\n[0]\nFormTitle=second\n",
        "[1]\nA=\0\xff\n"s,
    };
    for (const auto& text : texts) {
        std::string oneByOne = text;
        for (const auto& [key, value] : values) {
            oneByOne = AssignIniValue(oneByOne, "0", key, value);
        }
        std::string atOnce = text;
        EXPECT_TRUE(AssignIniValues(atOnce, "0", values));
        EXPECT_EQ(atOnce, oneByOne) << testing::PrintToString(text);
        // One after another, "x y" would replace "again" and then be replaced itself. The answer
        // is still false, because it tells whether the final text differs, not whether a step
        // changed it.
        EXPECT_FALSE(AssignIniValues(atOnce, "0", values)) << "the same values again";
        EXPECT_EQ(atOnce, oneByOne);
        EXPECT_FALSE(AssignIniValues(atOnce, "0", {}));
    }
}

namespace {

// The kinds of line end a text holds: "\r\n", "\r" and "\n".
std::set<std::string> LineEnds(std::string_view text) {
    std::set<std::string> kinds;
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF is tried before the single characters and its LF is skipped, so "\r\r\n" gives
        // "\r" and "\r\n" but no "\n". At the last character substr returns one byte, which cannot
        // match.
        if (text.substr(i, 2) == "\r\n") {
            kinds.insert("\r\n");
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            kinds.insert(std::string(1, text[i]));
        }
    }
    return kinds;
}

} // namespace

// Whatever the text, the assigned key reads back, no other lookup changes, a byte-order mark
// stays and a file with one kind of line end keeps it.
TEST(IniText, AssignChangesOnlyTheAssignedKeyInArbitraryText) {
    // So few characters make headers, keys and line ends frequent in short texts, and both cases
    // of s and k exercise the folding.
    const char alphabet[] = {'[', ']', '=', '\r', '\n', ' ',  '\t',
                             's', 'S', 'k', 'K',  'x',  '\0', '\xff'};
    const char* sections[] = {"s", "x", "", "sx"};
    // The longer names "kk" and "sx" would show a match on a prefix, and the empty ones match
    // lines such as "=x" and "[]".
    const char* keys[] = {"k", "x", "", "kk"};
    std::mt19937 random(20240501);
    std::uniform_int_distribution<size_t> length(0, 40);
    // Both bounds are included, hence the minus one: 14 characters give indexes 0 to 13.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 1);
    for (int round = 0; round < 5000; ++round) {
        // The alphabet lacks these bytes, so every fourth round puts the mark in front itself.
        std::string before = round % 4 == 0 ? "\xEF\xBB\xBF" : "";
        for (size_t n = length(random); n > 0; --n) {
            before += alphabet[pick(random)];
        }
        const std::string after = AssignIniValue(before, "s", "k", "v\r\nw");
        const auto found = FindIniValue(after, "S", "K");
        ASSERT_TRUE(found.has_value()) << testing::PrintToString(before);
        // Blanks already around a replaced value are kept, so they are trimmed before comparing.
        ASSERT_EQ(TrimBlanks(*found), "v  w") << testing::PrintToString(before);
        ASSERT_EQ(after.starts_with("\xEF\xBB\xBF"), before.starts_with("\xEF\xBB\xBF"));
        const std::set<std::string> endsBefore = LineEnds(before);
        // A text of mixed line ends promises nothing here. One without any must come out with "\n"
        // alone, since the assigned line is always ended.
        if (endsBefore.size() <= 1) {
            const std::set<std::string> style =
                endsBefore.empty() ? std::set<std::string>{"\n"} : endsBefore;
            ASSERT_EQ(LineEnds(after), style) << testing::PrintToString(before);
        }
        for (const char* section : sections) {
            for (const char* key : keys) {
                // The views compare characters; comparing the pointers themselves would compare
                // addresses.
                if (std::string_view(section) == "s" && std::string_view(key) == "k") {
                    continue;
                }
                // A key that was missing before must still be missing, so a line that turned into
                // a key or header by accident is caught too.
                ASSERT_EQ(FindIniValue(after, section, key), FindIniValue(before, section, key))
                    << testing::PrintToString(before) << " [" << section << "] " << key;
            }
        }
    }
}

TEST(IniText, HandlesHugeLinesAndManySections) {
    const std::string huge(1 << 20, 'x');
    // The first line has no closing bracket and the second no equals sign, so both are passed over
    // before section 0 is reached.
    const std::string withHugeLines =
        "[" + huge + "\n" + huge + "\n[0]\nA=" + huge + "\n[1]\nB=2\n";
    EXPECT_EQ(FindIniValue(withHugeLines, "1", "B"), "2");
    EXPECT_EQ(FindIniValue(withHugeLines, "0", "A"), huge);
    EXPECT_EQ(FindIniValue(AssignIniValue(withHugeLines, "0", "C", "3"), "0", "C"), "3");

    std::string many;
    for (int i = 0; i < 10000; ++i) {
        const std::string number = std::to_string(i);
        many.append("[").append(number).append("]\nK=").append(number).append("\n");
    }
    EXPECT_EQ(FindIniValue(many, "9999", "K"), "9999");
    const std::string added = AssignIniValue(many, "9999", "L", "x");
    // The last section runs to the end of the text, so the new key must be the only addition,
    // after everything else.
    EXPECT_EQ(added, many + "L=x\n");
    EXPECT_EQ(FindIniValue(AssignIniValue(many, "MAIN", "ColorCode", "1"), "main", "colorcode"),
              "1");
}
