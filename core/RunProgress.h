// SPDX-License-Identifier: MIT
#pragma once

#include "RunOutcome.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// How a window's last run operation is going over the programs it launched (one, or one per
// dropped file): running while any runs, failed when any failed, succeeded when every one whose
// end could be watched succeeded, with warnings when the log of one of them holds some. A new
// operation replaces it once it launches something.
class RunProgress {
public:
    using Clock = std::chrono::steady_clock;
    enum class State { None, Running, Succeeded, SucceededWithWarnings, Failed };

    // A new run operation starts.
    void BeginOperation();
    // The current operation launches a program at `at`; returns the number its end is told by.
    int Launched(Clock::time_point at);
    // The launch numbered `launch` ended at `at`: with outcome, or with nothing when that cannot
    // be told (or it did not start after all). Ends of launches of earlier operations change
    // nothing; returns whether this one counted.
    bool Ended(int launch, const std::optional<RunOutcome>& outcome, Clock::time_point at);

    // The launch numbered `launch`, which succeeded, left this many warnings in its log.
    void Warned(int launch, std::uint64_t warnings);
    // The warnings the current operation's launches left.
    std::uint64_t Warnings() const;

    State Current() const;
    // The outcome of the earliest failed launch, once one has failed.
    std::optional<RunOutcome> Failure() const;
    // From the operation's first launch to its last end.
    Clock::duration Took() const { return lastEnd_ - firstStart_; }

private:
    int nextLaunch_ = 0;
    bool replaceOnLaunch_ = true;
    // The current operation's launches by number: still running (nothing), or how each ended
    // (nothing inside when it cannot be told).
    std::map<int, std::optional<std::optional<RunOutcome>>> launches_;
    std::map<int, std::uint64_t> warnings_;
    Clock::time_point firstStart_{};
    Clock::time_point lastEnd_{};
};

// The words after the numbers of a length of time, in the language of the window's texts.
struct DurationUnits {
    std::string seconds = " 秒";
    std::string minutes = " 分 ";
    std::string hours = " 時間 ";
};

// A length of time as the window's tooltip shows it: "0.4 秒", "12.0 秒", "3 分 5 秒",
// "1 時間 2 分 3 秒" (with other units, "3 min 5 s").
std::string DurationText(std::chrono::milliseconds length, const DurationUnits& units = {});
