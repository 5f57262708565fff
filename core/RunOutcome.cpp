// SPDX-License-Identifier: MIT
#include "RunOutcome.h"

namespace {

// Writes and reads the one-line report on how a launched program ended. FormatOutcomeReport joins
// the parts as given; ParseOutcomeReport does the checking, splitting off newline, token, kind and
// number in turn and giving nothing at the first part that does not match.
constexpr std::size_t MaxTokenLength = 64;

// Lower case only: a token with "A" to "F" is refused.
bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A decimal number from 0 to limit without sign or leading zeros, or nothing.
std::optional<int> ParseSmallNumber(std::string_view text, int limit) {
    // At most three digits keep value below 1000, so it cannot overflow before the limit is
    // tested. "0" is accepted, "007" is not.
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value <= limit ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::string FormatOutcomeReport(const OutcomeReport& report) {
    const char* kind = report.outcome.ending == RunOutcome::Ending::Exited ? " exit " : " signal ";
    return report.token + kind + std::to_string(report.outcome.code) + "\n";
}

std::optional<OutcomeReport> ParseOutcomeReport(std::string_view message) {
    if (!message.empty() && message.back() == '\n') {
        // Removes a single newline; a second one stays in the number and fails there as a
        // non-digit.
        message.remove_suffix(1);
    }
    const auto firstBlank = message.find(' ');
    if (firstBlank == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view token = message.substr(0, firstBlank);
    if (token.empty() || token.size() > MaxTokenLength) {
        return std::nullopt;
    }
    for (const char c : token) {
        if (!IsHexDigit(c)) {
            return std::nullopt;
        }
    }
    const std::string_view rest = message.substr(firstBlank + 1);
    const auto secondBlank = rest.find(' ');
    if (secondBlank == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view kind = rest.substr(0, secondBlank);
    // Takes everything after the second blank, so any further text, as in "ab12 exit 3 4", reaches
    // ParseSmallNumber and is refused.
    const std::string_view number = rest.substr(secondBlank + 1);
    RunOutcome outcome;
    std::optional<int> code;
    if (kind == "exit") {
        outcome.ending = RunOutcome::Ending::Exited;
        code = ParseSmallNumber(number, 255);
    } else if (kind == "signal") {
        outcome.ending = RunOutcome::Ending::Signalled;
        code = ParseSmallNumber(number, 127);
        // ParseSmallNumber lets 0 through because it is a valid exit code; as a signal number it
        // is refused here.
        if (code == 0) {
            code.reset();
        }
    }
    // Also reached with an unknown kind, which leaves code empty.
    if (!code) {
        return std::nullopt;
    }
    outcome.code = *code;
    return OutcomeReport{std::string(token), outcome};
}
