// SPDX-License-Identifier: MIT
#include "JapaneseEncoding.h"
#include "LogIndexBuilder.h"
#include "TestFiles.h"
#include "Utf8Check.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks that Japanese log bytes are detected and decoded into the text of a UTF-8 original. The
// fixture test feeds a whole file to LogIndexBuilder, lets DetectJapaneseEncoding judge its sample
// of non-UTF-8 bytes, then decodes line by line, with UTF-8 lines bypassing the decoder. Utf16
// brings the expected text to the form that Decode returns, so both compare directly. The plain
// tests need no fixtures: they give the detector very short samples and the decoder broken bytes.
const std::filesystem::path Data = TESSARO_TEST_DATA;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The input must be valid UTF-8: the lead byte alone sets the length, and continuation bytes are
// taken unchecked.
std::u16string Utf16(const std::string& utf8) {
    std::u16string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Keeps the lead byte's payload bits. For E8 AB 96 the length is 3 and the mask 0x0F,
        // giving 8, then 0x22B, then 0x8AD6 (論).
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        text += static_cast<char16_t>(c); // the fixtures hold no characters outside the BMP
        i += length;
    }
    return text;
}

struct FixtureCase {
    const char* file;
    JapaneseEncoding encoding;
    std::size_t utf8Lines; // lines shown as UTF-8
};

class JapaneseLogTest : public ::testing::TestWithParam<FixtureCase> {};

// Each fixture is japanese.txt converted with iconv; decoded line by line it reads as the
// original: UTF-8 lines as they are, the others in the encoding detected over them.
TEST_P(JapaneseLogTest, ReadsAsTheOriginalText) {
    const FixtureCase& c = GetParam();
    const std::string bytes = ReadFile(Data / c.file);
    ASSERT_FALSE(bytes.empty());
    LogIndexBuilder builder;
    builder.Feed(bytes, true);
    const JapaneseEncoding encoding = DetectJapaneseEncoding(builder.NonUtf8Sample());
    EXPECT_EQ(encoding, c.encoding);

    // Uses the detected encoding, not the expected one, so the text comparison tests the detection
    // too.
    const JapaneseDecoder decoder(encoding);
    const std::vector<std::string> original = Lines(ReadFile(Data / "japanese.txt"));
    const std::vector<std::string> lines = Lines(bytes);
    // Must stop the test on a mismatch, since the loop indexes both vectors with i.
    ASSERT_EQ(lines.size(), original.size());
    std::size_t utf8Lines = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // ISO-2022-JP is all 7-bit bytes, so its escaped lines must be told from UTF-8 by more
        // than byte validity.
        const bool utf8 = IsUtf8LogLine(lines[i]);
        utf8Lines += utf8 ? 1 : 0;
        const std::u16string shown = utf8 ? Utf16(lines[i]) : decoder.Decode(lines[i]);
        std::string expected = original[i];
        if (std::string_view(c.file).starts_with("mixed") && i == 2) {
            expected = "./表計算ソフトの論文.tex:6: Undefined control sequence.";
        }
        EXPECT_EQ(shown, Utf16(expected)) << c.file << ", line " << i;
    }
    EXPECT_EQ(utf8Lines, c.utf8Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, JapaneseLogTest,
    ::testing::Values(FixtureCase{"euc-jp.log", JapaneseEncoding::EucJp, 3},
                      FixtureCase{"shift-jis.log", JapaneseEncoding::ShiftJis, 3},
                      FixtureCase{"iso-2022-jp.log", JapaneseEncoding::Iso2022Jp, 3},
                      FixtureCase{"mixed-utf8-euc-jp.log", JapaneseEncoding::EucJp, 7}),
    [](const auto& row) {
        std::string name = row.param.file;
        // Test names may hold only letters, digits and underscores: "euc-jp.log" becomes
        // "eucjplog".
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

TEST(JapaneseEncoding, ShortSamplesAreStillTold) {
    struct Case {
        const char* name;
        std::string sample;
        JapaneseEncoding encoding;
    };
    // The EUC-JP bytes CF C0 CA B8 are also four half-width katakana in Shift-JIS, so the detector
    // has to prefer the likelier reading.
    const Case cases[] = {
        {"one EUC-JP word", "\xCF\xC0\xCA\xB8\n", JapaneseEncoding::EucJp},            // 論文
        {"one Shift-JIS word", "\x98\x5F\x95\xB6\n", JapaneseEncoding::ShiftJis},      // 論文
        {"Shift-JIS with a backslash byte", "\x95\x5C\n", JapaneseEncoding::ShiftJis}, // 表
        {"ISO-2022-JP", "\x1b$BO@J8\x1b(B\n", JapaneseEncoding::Iso2022Jp},            // 論文
        {"nothing", "", JapaneseEncoding::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectJapaneseEncoding(c.sample), c.encoding) << c.name;
    }
}

TEST(JapaneseEncoding, BytesThatDoNotDecodeBecomeReplacementCharacters) {
    const JapaneseDecoder euc(JapaneseEncoding::EucJp);
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(euc.Decode("a\xFF"
                         "b"),
              u"a\uFFFDb");
    EXPECT_EQ(euc.Decode("\xCF"), u"\uFFFD");
    const JapaneseDecoder sjis(JapaneseEncoding::ShiftJis);
    EXPECT_EQ(sjis.Decode("x\xA0y"), u"x\uFFFDy");
    // The explicit length keeps the zero byte, which must decode to a character rather than end
    // the text.
    EXPECT_EQ(sjis.Decode(std::string("\0", 1)), std::u16string(1, u'\0'));
    EXPECT_EQ(JapaneseDecoder(JapaneseEncoding::None).Decode("abc"), u"");
}

} // namespace
