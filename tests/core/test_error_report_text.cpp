// SPDX-License-Identifier: MIT
#include "ErrorReportText.h"

#include <gtest/gtest.h>

// Checks that a report gains a closing dot just when its last byte is greater than the dot's own
// code. Bytes must compare as unsigned, or the Japanese text would get none.
TEST(ErrorReportText, AppendsDotOnlyAfterBytesAboveDot) {
    struct Case {
        const char* name;
        const char* text;
        const char* shown;
    };
    // The dot is 0x2E: ")" at 0x29 and "," at 0x2C lie below it, "/" at 0x2F just above. Empty
    // text has no last byte and stays empty.
    const Case cases[] = {
        {"ascii letter", "abc", "abc."},
        {"closing parenthesis", "実行ファイルを実行できません.(2)",
         "実行ファイルを実行できません.(2)"},
        {"dot", "end.", "end."},
        {"multi-byte last", "/tmp/x.INI に書き込めません", "/tmp/x.INI に書き込めません."},
        {"slash is above dot", "a/", "a/."},
        {"comma is below dot", "a,", "a,"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorReportText(c.text), c.shown) << c.name;
    }
}
