// SPDX-License-Identifier: MIT
#include "IniFile.h"
#include "MemorySettingsStore.h"
#include "ProfileInteger.h"
#include "SettingsStore.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

// The store is built from a MemoryFile, not from this path. The path matters for the error text,
// which the failed-write test compares in full.
const char Path[] = "/home/user/bin/tessaro.INI";

// Tests put text straight into file.contents and then call ini, often several times in a loop.
// This works because ini takes the current contents on each read or write; a cache kept inside
// TIniFile would make later rows see the text of earlier ones.
class IniFileTest : public testing::Test {
protected:
    // Stores "[0]" with Left holding value, or an empty "[0]" when value is nothing.
    void StoreLeft(const std::optional<std::string>& value) {
        // The parentheses are needed: plus binds tighter than the conditional operator, so without
        // them the header would become part of the condition. Nothing and an empty string differ
        // here: the first leaves the key out, the second stores "Left=".
        file.contents = "[0]\n" + (value ? "Left=" + *value + "\n" : "");
    }

    // Must stay declared before ini. Members are built in this order and destroyed in reverse, so
    // the file exists for as long as the store that works on it.
    MemoryFile file;
    TIniFile ini{Path, std::make_unique<MemorySettingsStore>(file)};
};

// Text is accepted in full or not at all: "12a" gives the default, not 12. Hex may start with 0x,
// x or a dollar sign and takes no sign, while decimal takes one sign.
TEST_F(IniFileTest, ReadIntegerConvertsDecimalAndHexOrGivesTheDefault) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        int32_t value;
    };
    // Differs from the number expected in the other rows, so a fallback cannot pass for a
    // converted value.
    const int32_t def = 77;
    // Hex fills the 32 bits as a pattern, so $FFFFFFFF reads as -1, while $100000000 needs a 33rd
    // bit and gives the default. The limit is on the value, not on the digit count: $000000000fF
    // is 255. Decimal is held to the signed range, and its lowest value, -2147483648, must work
    // although its positive counterpart does not fit. Blanks and quotes around the number are gone
    // before the conversion.
    const Case cases[] = {
        {"0x prefix", "0x20", 32},
        {"0X prefix", "0X1f", 31},
        {"x prefix", "x10", 16},
        {"dollar all ones", "$FFFFFFFF", -1},
        {"dollar leading zeros", "$000000000fF", 255},
        {"hex above 32 bits", "$100000000", def},
        {"signed hex", "-$10", def},
        {"dollar without digits", "$", def},
        {"0x without digits", "0x", def},
        {"0x then sign", "0x-1", def},
        {"letters", "abc", def},
        {"trailing letter", "12a", def},
        {"inner blank", "1 2", def},
        {"max", "2147483647", 2147483647},
        {"above max", "2147483648", def},
        {"min", "-2147483648", std::numeric_limits<int32_t>::min()},
        {"below min", "-2147483649", def},
        {"plus sign", "+5", 5},
        {"two signs", "+-5", def},
        {"leading zeros", "007", 7},
        {"minus zero", "-0", 0},
        {"leading blank", " 7", 7},
        {"blanks around", " \t12 \t", 12},
        {"quoted", "\"12\"", 12},
        {"empty", "", def},
        {"missing", std::nullopt, def},
    };
    for (const auto& c : cases) {
        StoreLeft(c.stored);
        EXPECT_EQ(ini.ReadInteger("0", "Left", def), c.value) << c.name;
    }
}

// Blanks around a value never reach the conversion through a read; called directly, leading
// blanks are skipped and trailing ones are not a number.
TEST(ProfileInteger, SkipsLeadingBlanksOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<int32_t> value;
    };
    // The s suffix in the last row builds a two-byte string that includes the NUL. The parser has
    // to look at the whole length; one that stopped at the NUL would accept this text as 1.
    const Case cases[] = {
        {"leading blanks", " \t7", 7},          {"blank before 0x", " 0x10", 16},
        {"blank before dollar", " $10", 16},    {"trailing blank", "7 ", std::nullopt},
        {"only blanks", "  ", std::nullopt},    {"blank after sign", "- 5", std::nullopt},
        {"trailing nul", "1\0"s, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseProfileInteger(c.text), c.value) << c.name;
    }
}

// The steps run in a fixed order: outer blanks go first, then one matching pair of quotes, then
// the length is cut. Blanks inside the quotes therefore survive, and the quotes do not count
// towards the limit.
TEST_F(IniFileTest, ReadStringStripsBlanksAndOneQuotePairAndCapsAtWholeCharacters) {
    // The limit is 2047 bytes, not characters.
    const std::string a2047(2047, 'a');
    const std::string hiragana = "\xe3\x81\x82";  // 3 bytes
    const std::string emoji = "\xf0\x9f\x98\x80"; // 4 bytes
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string value;
    };
    // Has blanks and quotes of its own to show that a default is returned as given, without the
    // stripping a stored value gets.
    const std::string def = " \"def\" ";
    // Near the limit, 2046 letters plus a 3-byte character make 2049 bytes. A cut at 2047 would
    // keep one byte of the character, so the whole character goes and 2046 bytes remain. With 2044
    // letters the character ends exactly at 2047 and stays. The last row has 2040 letters and ten
    // continuation bytes with no lead byte: there is no character start to go back to, so the cut
    // stays at 2047 and seven of them remain.
    const Case cases[] = {
        {"missing key gives default unchanged", std::nullopt, def},
        {"empty value", "", ""},
        {"blanks", "  \t x y \t ", "x y"},
        {"single quotes", "'x y'", "x y"},
        {"double quotes", "\"%F\"", "%F"},
        {"blanks outside quotes", "  \"a b\"  ", "a b"},
        {"blanks inside quotes kept", "\" a \"", " a "},
        {"unmatched quotes kept", "'a\"", "'a\""},
        {"lone quote kept", "\"", "\""},
        {"empty quotes", "''", ""},
        {"one pair only", "\"\"a\"\"", "\"a\""},
        {"long value cut", std::string(3000, 'a'), a2047},
        {"1 MB value cut", std::string(1 << 20, 'a'), a2047},
        {"quotes removed before the cut", "\"" + a2047 + "b\"", a2047},
        {"3-byte char at the limit dropped", a2047.substr(1) + hiragana, a2047.substr(1)},
        {"3-byte char across the limit dropped", a2047.substr(2) + hiragana + "b", a2047.substr(2)},
        {"3-byte char ending at the limit kept", a2047.substr(3) + hiragana + "b",
         a2047.substr(3) + hiragana},
        {"4-byte char across the limit dropped", a2047.substr(3) + emoji, a2047.substr(3)},
        {"stray continuation bytes cut at the limit", a2047.substr(7) + std::string(10, '\x80'),
         a2047.substr(7) + std::string(7, '\x80')},
    };
    for (const auto& c : cases) {
        StoreLeft(c.stored);
        EXPECT_EQ(ini.ReadString("0", "Left", def), c.value) << c.name;
    }
}

// The value goes through the same number conversion as ReadInteger, hex included. Text that is not
// a number, such as "yes", or an empty value gives the default, not false, so the empty value is
// tried with both defaults.
TEST_F(IniFileTest, ReadBoolIsNonZeroOrTheDefault) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool def;
        bool value;
    };
    const Case cases[] = {
        {"two", "2", false, true},      {"minus one", "-1", false, true},
        {"hex one", "$1", false, true}, {"zero", "0", true, false},
        {"empty", "", true, true},      {"empty, default false", "", false, false},
        {"text", "yes", false, false},  {"missing", std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        StoreLeft(c.stored);
        EXPECT_EQ(ini.ReadBool("0", "Left", c.def), c.value) << c.name;
    }
}

// Sections and keys come out in the order of the first write, not sorted. The expected text is
// built by hand so that the exact layout is compared, blank lines included.
TEST_F(IniFileTest, FreshFileListsSectionsAndKeysInWriteOrder) {
    for (int window = 0; window < 6; ++window) {
        const std::string section = std::to_string(window);
        ini.WriteString(section, "FormTitle", "LATEX");
        ini.WriteString(section, "Executable", "platex");
        ini.WriteString(section, "ExecOption", "\"%F\"");
        ini.WriteBool(section, "EnableLog", true);
        ini.WriteString(section, "LogExt", "log");
        // Window 3 differs so that both stored forms of a boolean, 1 and 0, appear in the file.
        ini.WriteBool(section, "Visible", window != 3);
        ini.WriteInteger(section, "Left", -window);
        ini.WriteInteger(section, "Top", 100 * window);
    }
    ini.WriteInteger("MAIN", "ColorCode", 0);
    ini.WriteBool("MAIN", "StayOnTop", true);

    std::string expected;
    for (int window = 0; window < 6; ++window) {
        // A blank line separates sections, and the file does not begin with one; that is why
        // window 0 is treated apart.
        expected += (window == 0 ? "[" : "\n[") + std::to_string(window) +
                    "]\n"
                    "FormTitle=LATEX\n"
                    "Executable=platex\n"
                    "ExecOption=\"%F\"\n"
                    "EnableLog=1\n"
                    "LogExt=log\n"
                    "Visible=" +
                    (window != 3 ? "1" : "0") + "\nLeft=" + std::to_string(-window) +
                    "\nTop=" + std::to_string(100 * window) + "\n";
    }
    expected += "\n[MAIN]\nColorCode=0\nStayOnTop=1\n";
    // Stops the test on a mismatch, since the reads below rely on this text.
    ASSERT_EQ(file.contents, expected);

    // The file holds the option with its quotes, but a read strips one pair, so what comes back is
    // not what was written.
    EXPECT_EQ(ini.ReadString("0", "ExecOption", ""), "%F");
    EXPECT_EQ(ini.ReadInteger("5", "Left", 0), -5);
    EXPECT_FALSE(ini.ReadBool("3", "Visible", true));
}

TEST_F(IniFileTest, WritesUpdateInPlaceAndMatchNamesWithoutCase) {
    // Mixes CRLF line ends, blanks around an equals sign and lower-case names. A write has to keep
    // these as they are and replace just the value.
    file.contents = "[main]\r\ncolorcode = 3\r\nStayOnTop=0\r\n\r\n[0]\r\nTop=1\r\n";
    EXPECT_EQ(ini.ReadInteger("MAIN", "ColorCode", 0), 3);

    ini.WriteInteger("Main", "COLORCODE", 4);
    // A new key goes after the last key of its section, before the blank line, and takes over the
    // file's CRLF line ends.
    ini.WriteString("MAIN", "CommandShell", "x-terminal-emulator");
    EXPECT_EQ(file.contents, "[main]\r\ncolorcode = 4\r\nStayOnTop=0\r\n"
                             "CommandShell=x-terminal-emulator\r\n\r\n[0]\r\nTop=1\r\n");
}

// Different causes reach the caller as one SettingsWriteError whose message names the file, so
// callers need not know what the store throws.
TEST_F(IniFileTest, FailedWriteRaisesTheFileErrorAndKeepsTheContents) {
    struct Case {
        const char* name;
        bool unreadable;
        std::function<void()> failStore;
    };
    // The last row has no failing store: the write needs the current contents to build the new
    // ones. If it went on without them, the other keys in the file would be lost.
    const Case cases[] = {
        {"store refuses", false,
         [] {
             throw SettingsStoreError("cannot replace");
         }},
        {"system error", false,
         [] {
             throw std::system_error(std::make_error_code(std::errc::no_space_on_device));
         }},
        {"current contents unreadable", true, nullptr},
    };
    const std::string before = "[0]\nLeft=1\n";
    for (const auto& c : cases) {
        file.contents = before;
        file.unreadable = c.unreadable;
        file.failStore = c.failStore;
        try {
            ini.WriteInteger("0", "Left", 2);
            // Records the failure without leaving the test, so the remaining causes are still
            // tried.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TessaroError& error) {
            EXPECT_STREQ(error.what(), "/home/user/bin/tessaro.INI に書き込めません") << c.name;
            // The error is caught through its base class to check that callers can do so; the cast
            // then confirms the more specific type.
            EXPECT_NE(dynamic_cast<const SettingsWriteError*>(&error), nullptr) << c.name;
        }
        EXPECT_EQ(file.contents, before) << c.name;
    }
}

// The section is a snapshot taken by a single load. Reading the values from it costs no further
// access, and it applies the same conversions and defaults as the direct reads.
TEST_F(IniFileTest, ReadSectionTakesEveryKeyFromOneRead) {
    file.contents = "[1]\nTop=1\n[0]\nFormTitle= 'x y' \nLeft=0x20\nVisible=0\n[2]\nTop=3\n";
    const TIniSection section = ini.ReadSection("0");
    EXPECT_EQ(section.ReadString("formtitle", "d"), "x y");
    // Top exists in sections 1 and 2 but not in 0, so finding a value here would mean that the
    // section borders were ignored. The default keeps its blanks and quotes.
    EXPECT_EQ(section.ReadString("Top", " 'd' "), " 'd' ");
    EXPECT_EQ(section.ReadInteger("Left", 7), 32);
    EXPECT_EQ(section.ReadInteger("Top", 7), 7);
    EXPECT_FALSE(section.ReadBool("Visible", true));
    EXPECT_TRUE(section.ReadBool("EnableLog", true));
    // Checked before the calls below, which read the file again.
    EXPECT_EQ(file.loads, 1);

    EXPECT_EQ(ini.ReadSection("5").ReadString("FormTitle", "LATEX"), "LATEX");
    // An unreadable file gives a section without values instead of an error, so the default is
    // returned.
    file.unreadable = true;
    EXPECT_EQ(ini.ReadSection("0").ReadInteger("Left", 9), 9);
}

// The values are collected first and stored together, so a failure cannot leave the section half
// written.
TEST_F(IniFileTest, WriteSectionStoresEveryValueInOneReplaceOrNone) {
    file.contents = "[1]\nTop=1\n[0]\nTop=1\n";
    TIniWrites writes;
    writes.WriteString("FormTitle", "\"%F\"");
    writes.WriteBool("EnableLog", false);
    writes.WriteInteger("Left", -3);
    writes.WriteInteger("Top", 2);
    ini.WriteSection("0", writes);
    EXPECT_EQ(file.replaces, 1);
    // Top is changed where it stands, and the new keys follow in the order they were collected.
    // Section 1 has a Top as well and must keep it.
    EXPECT_EQ(file.contents, "[1]\nTop=1\n[0]\nTop=2\nFormTitle=\"%F\"\nEnableLog=0\nLeft=-3\n");

    ini.WriteSection("0", writes);
    EXPECT_EQ(file.replaces, 1) << "values the file already holds are not stored again";

    const auto before = file.contents;
    // Gives the section a real change. Without it there would be nothing to store, the replace
    // would not be attempted and the failure set up below would not occur.
    writes.WriteInteger("Top", 9);
    file.failStore = [] {
        throw SettingsStoreError("cannot replace");
    };
    EXPECT_THROW(ini.WriteSection("0", writes), SettingsWriteError);
    EXPECT_EQ(file.contents, before);
}

// Two copies of the program share the file: each writes only what it changed, or what the file
// lacks, so neither undoes the other's changes to other keys.
TEST_F(IniFileTest, WriteSectionWithKnownValuesWritesOnlyChangesAndMissingKeys) {
    // Steps run in order on one shared file, so a later step sees what an earlier one left there.
    struct Step {
        const char* copy; // "A" or "B" writes the values; "-" is another program that leaves
                          // the file holding values[0].first
        std::vector<std::pair<const char*, const char*>> values;
    };
    // A start of nothing stands for a missing file, in contrast to an empty one.
    struct Case {
        const char* name;
        std::optional<std::string> start;
        std::vector<Step> steps;
        std::string end;
    };
    // In the second case copy A finds no file and knows the defaults LATEX and -1, so it writes
    // New and 5. Copy B then has LATEX, which equals what it knows, and the key is now in the
    // file, so the title stays New; its Left of 7 differs from -1 and is written. In the case of a
    // value known from then on, A's second 6 equals its own last write, so B's 9 stays.
    const std::vector<Case> cases = {
        {"one retitles, the other moves",
         "[0]\nFormTitle=LATEX\nLeft=5\n",
         {{"A", {{"FormTitle", "New"}, {"Left", "5"}}},
          {"B", {{"FormTitle", "LATEX"}, {"Left", "7"}}}},
         "[0]\nFormTitle=New\nLeft=7\n"},
        {"both started without a file",
         std::nullopt,
         {{"A", {{"FormTitle", "New"}, {"Left", "5"}}},
          {"B", {{"FormTitle", "LATEX"}, {"Left", "7"}}}},
         "[0]\nFormTitle=New\nLeft=7\n"},
        {"a value read in another form counts as unchanged",
         "[0]\nLeft=0x20\nEnableLog=2\nFormTitle= 'x y' \n",
         {{"A", {{"FormTitle", "x y"}, {"EnableLog", "1"}, {"Left", "32"}}}},
         "[0]\nLeft=0x20\nEnableLog=2\nFormTitle= 'x y' \n"},
        {"a key the file lacks is written",
         "[0]\nLeft=5\n",
         {{"A", {{"FormTitle", "LATEX"}, {"Left", "5"}}}},
         "[0]\nLeft=5\nFormTitle=LATEX\n"},
        {"a key the file lost is written again",
         "[0]\nFormTitle=LATEX\nLeft=5\n",
         {{"-", {{"[0]\nLeft=5\n", ""}}}, {"A", {{"FormTitle", "LATEX"}, {"Left", "5"}}}},
         "[0]\nLeft=5\nFormTitle=LATEX\n"},
        {"a written value is known from then on",
         "[0]\nLeft=5\n",
         {{"A", {{"Left", "6"}}}, {"B", {{"Left", "9"}}}, {"A", {{"Left", "6"}}}},
         "[0]\nLeft=9\n"},
        {"the last change of a key wins",
         "[0]\nLeft=5\n",
         {{"A", {{"Left", "6"}}}, {"B", {{"Left", "9"}}}, {"A", {{"Left", "4"}}}},
         "[0]\nLeft=4\n"},
    };
    // Both copies and their known values are set up afresh for each case, so nothing learnt in one
    // case affects the next.
    for (const auto& c : cases) {
        file.contents = c.start;
        // Both copies read the section before either writes.
        TIniFile second(Path, std::make_unique<MemorySettingsStore>(file));
        // Step names are looked up here with the index operator, which would add a null pointer
        // for an unknown name. A step may therefore name just A, B or the dash handled below.
        std::map<std::string, TIniFile*> copies{{"A", &ini}, {"B", &second}};
        std::map<std::string, TIniWrites> known;
        for (const auto& [name, copy] : copies) {
            // What the copy read, as it would write it back.
            const TIniSection read = copy->ReadSection("0");
            // The known values pass through the same reads and defaults as at program start.
            // Left=0x20 becomes 32 and EnableLog=2 becomes 1, so writing back 32 and 1 counts as
            // no change and the file keeps its own spelling.
            known[name].WriteString("FormTitle", read.ReadString("FormTitle", "LATEX"));
            known[name].WriteInteger("Left", read.ReadInteger("Left", -1));
            known[name].WriteBool("EnableLog", read.ReadBool("EnableLog", true));
        }
        for (const auto& step : c.steps) {
            if (std::string_view(step.copy) == "-") {
                // Changes the file without touching what A and B know. In the case of the lost
                // key, A still knows the title as LATEX, yet writes it because the key is no
                // longer there.
                file.contents = step.values.front().first;
                continue;
            }
            TIniWrites writes;
            for (const auto& [key, value] : step.values) {
                writes.WriteString(key, value);
            }
            // The call also updates the known values of this copy, which the cases with two steps
            // by A depend on.
            copies[step.copy]->WriteSection("0", writes, known[step.copy]);
        }
        EXPECT_EQ(file.contents, c.end) << c.name;
    }
}

// Known values may change only after the replace has succeeded. If they changed before, the second
// try would find 8 already known and the key present, write nothing and raise no error, and the
// user's change would be lost.
TEST_F(IniFileTest, FailedWriteLeavesTheKnownValuesForTheNextTry) {
    file.contents = "[0]\nLeft=5\nTop=1\n";
    TIniWrites known;
    known.WriteInteger("Left", 5);
    known.WriteInteger("Top", 1);
    TIniWrites writes;
    writes.WriteInteger("Left", 8);
    writes.WriteInteger("Top", 1);

    file.failStore = [] {
        throw SettingsStoreError("cannot replace");
    };
    EXPECT_THROW(ini.WriteSection("0", writes, known), SettingsWriteError);
    EXPECT_THROW(ini.WriteSection("0", writes, known), SettingsWriteError)
        << "the change is still to be written";
    EXPECT_EQ(known.Find("Left"), "5");

    file.failStore = nullptr;
    ini.WriteSection("0", writes, known);
    EXPECT_EQ(file.contents, "[0]\nLeft=8\nTop=1\n");
    EXPECT_EQ(known.Find("Left"), "8");
    // The two refused tries are not counted, so this is the one successful replace.
    EXPECT_EQ(file.replaces, 1);
}

// The quit writes every section at once: one replace that holds all of them, or, when it fails,
// none of them and no known value changed.
TEST_F(IniFileTest, WriteSectionsStoresEverySectionInOneReplaceOrNone) {
    file.contents = "[1]\nLeft=1\n[MAIN]\nColorCode=0\n";
    // Sized once and not resized later, because each entry of sections keeps a pointer into it.
    // The first element stays empty, as section 0 is not in the file yet.
    std::vector<TIniWrites> known(3);
    known[1].WriteInteger("Left", 1);
    known[2].WriteInteger("ColorCode", 0);
    std::vector<TIniSectionWrites> sections(3);
    for (size_t i = 0; i < 3; ++i) {
        sections[i].section = i < 2 ? std::to_string(i) : "MAIN";
        sections[i].known = &known[i];
    }
    sections[0].writes.WriteInteger("Left", 7);
    sections[1].writes.WriteInteger("Left", 1);
    sections[2].writes.WriteInteger("ColorCode", 3);

    file.failStore = [] {
        throw SettingsStoreError("cannot replace");
    };
    // After the failure both the new section and the changed one have to be as before, in the file
    // and in the known values alike.
    EXPECT_THROW(ini.WriteSections(sections), SettingsWriteError);
    EXPECT_EQ(file.contents, "[1]\nLeft=1\n[MAIN]\nColorCode=0\n");
    EXPECT_EQ(known[0].Find("Left"), std::nullopt);
    EXPECT_EQ(known[2].Find("ColorCode"), "0");

    file.failStore = nullptr;
    ini.WriteSections(sections);
    EXPECT_EQ(file.replaces, 1);
    // The missing section is appended at the end after a blank line, although it comes first in
    // the list. Sections already there keep their place.
    EXPECT_EQ(file.contents, "[1]\nLeft=1\n[MAIN]\nColorCode=3\n\n[0]\nLeft=7\n");
    EXPECT_EQ(known[0].Find("Left"), "7");
    EXPECT_EQ(known[2].Find("ColorCode"), "3");

    // The same list is passed again. It succeeds without a replace because the first success
    // brought the known values up to date.
    ini.WriteSections(sections);
    EXPECT_EQ(file.replaces, 1) << "nothing new: nothing written";
}

// What the rescue keeps: the file as the write would have left it, without writing it; of an
// unreadable file, every value.
TEST_F(IniFileTest, TextAfterIsWhatTheWriteWouldLeave) {
    TIniWrites known;
    known.WriteString("FormTitle", "x y");
    std::vector<TIniSectionWrites> sections(1);
    sections[0].section = "0";
    sections[0].known = &known;
    sections[0].writes.WriteString("FormTitle", "x y");
    sections[0].writes.WriteInteger("Top", 2);

    file.contents = "; mine\n[0]\nFormTitle='x y'\n";
    // The title equals the known value and is present, so its line keeps the single quotes, and
    // the comment line stays. Top is missing and is added.
    EXPECT_EQ(ini.TextAfter(sections), "; mine\n[0]\nFormTitle='x y'\nTop=2\n");
    file.unreadable = true;
    // With no readable text to build on, the known title is written as well; leaving it out as
    // unchanged would lose it from the result.
    EXPECT_EQ(ini.TextAfter(sections), "[0]\nFormTitle=x y\nTop=2\n");
    EXPECT_EQ(file.replaces, 0);
    // Asking for the text stores nothing, so Top must not become known; a later write would
    // otherwise take it for unchanged.
    EXPECT_EQ(known.Find("Top"), std::nullopt);
}

// Reading tolerates an unreadable file, while writing reports it as an error. Left and FormTitle
// are in the contents with values other than the defaults, so the defaults here prove that the
// contents were not used.
TEST_F(IniFileTest, UnreadableFileReadsAsDefaults) {
    file.contents = "[0]\nLeft=1\nFormTitle=t\n";
    file.unreadable = true;
    EXPECT_EQ(ini.ReadInteger("0", "Left", 9), 9);
    EXPECT_EQ(ini.ReadString("0", "FormTitle", "LATEX"), "LATEX");
    EXPECT_TRUE(ini.ReadBool("0", "Visible", true));
}

} // namespace
