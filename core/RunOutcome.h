// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a launched program ended: its exit code, or the signal that killed it.
struct RunOutcome {
    enum class Ending { Exited, Signalled };
    Ending ending = Ending::Exited;
    int code = 0;

    bool Succeeded() const { return ending == Ending::Exited && code == 0; }
    friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

// One report on the outcome channel: the launch's token and how its program ended.
struct OutcomeReport {
    std::string token;
    RunOutcome outcome;
    friend bool operator==(const OutcomeReport&, const OutcomeReport&) = default;
};

// The report as one line of text: "<token> exit <code>" or "<token> signal <number>".
std::string FormatOutcomeReport(const OutcomeReport& report);

// The report a message holds, or nothing when the bytes are anything but one well-formed report:
// a token of 1 to 64 hexadecimal digits, "exit" with 0..255 or "signal" with 1..127, an optional
// final newline.
std::optional<OutcomeReport> ParseOutcomeReport(std::string_view message);
