// SPDX-License-Identifier: MIT
#include "RunOutcome.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Checks the one-line text form of a run's outcome: a token, the word exit or signal, and a
// number. Well-formed reports must come back unchanged from formatting and parsing, and any other
// text in the table must give nullopt instead of a partial result. The two helpers build the
// outcomes for both kinds of ending.
RunOutcome Exited(int code) {
    return {RunOutcome::Ending::Exited, code};
}

RunOutcome Signalled(int number) {
    return {RunOutcome::Ending::Signalled, number};
}

} // namespace

TEST(RunOutcome, ReportsSurviveTheirTextForm) {
    // Covers both ends of each range: tokens of 1 and 64 digits, exit codes 0 and 255, signals 1
    // and 127.
    const OutcomeReport reports[] = {
        {"0123456789abcdef0123456789abcdef", Exited(0)},
        {"a", Exited(1)},
        {"ff", Exited(12)},
        {"0", Exited(255)},
        {"1234", Signalled(9)},
        {"beef", Signalled(1)},
        {std::string(64, 'f'), Signalled(127)},
    };
    for (const auto& report : reports) {
        const std::string text = FormatOutcomeReport(report);
        EXPECT_EQ(ParseOutcomeReport(text), report) << text;
    }
    // The round trip alone would still pass if writer and parser changed together, so the exact
    // text is fixed here.
    EXPECT_EQ(FormatOutcomeReport({"ab", Exited(12)}), "ab exit 12\n");
    EXPECT_EQ(FormatOutcomeReport({"ab", Signalled(9)}), "ab signal 9\n");
    EXPECT_EQ(ParseOutcomeReport("ab exit 3"), (OutcomeReport{"ab", Exited(3)}))
        << "the final newline is optional";
}

TEST(RunOutcome, AnythingButOneWellFormedReportIsRefused) {
    struct Case {
        const char* name;
        std::string message;
    };
    // Several rows are one step past a limit: 65 digits, exit 256, signal 0 and 128. Numbers have
    // a single spelling, so 01 is refused although it equals 1. The rows with a zero byte give the
    // length 10 explicitly; without it the string would end at that byte, and "ab exit 1" would be
    // valid.
    const Case cases[] = {
        {"empty", ""},
        {"newline only", "\n"},
        {"token only", "abcd"},
        {"no number", "abcd exit"},
        {"no number after blank", "abcd exit "},
        {"unknown kind", "abcd died 1"},
        {"upper-case kind", "abcd EXIT 1"},
        {"upper-case token", "ABCD exit 1"},
        {"token not hexadecimal", "xyz exit 1"},
        {"token too long", std::string(65, 'a') + " exit 1"},
        {"empty token", " exit 1"},
        {"exit code too large", "ab exit 256"},
        {"negative exit code", "ab exit -1"},
        {"plus sign", "ab exit +1"},
        {"leading zero", "ab exit 01"},
        {"signal zero", "ab signal 0"},
        {"signal too large", "ab signal 128"},
        {"long number", "ab exit 0000000000000000001"},
        {"trailing text", "ab exit 1 extra"},
        {"two blanks", "ab  exit 1"},
        {"two newlines", "ab exit 1\n\n"},
        {"carriage return", "ab exit 1\r\n"},
        {"two reports", "ab exit 1\nab exit 2\n"},
        {"zero byte inside", std::string("ab exit 1\0", 10)},
        {"zero byte in token", std::string("a\0b exit 1", 10)},
        {"invalid UTF-8", "ab exit \xff"},
        {"tab instead of blank", "ab\texit 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseOutcomeReport(c.message), std::nullopt) << c.name;
    }
}
