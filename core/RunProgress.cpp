// SPDX-License-Identifier: MIT
#include "RunProgress.h"

// Follows the programs of the latest run operation and sums up their ends in one state.
// BeginOperation only sets a flag; the next Launched clears the old results, so an operation that
// launches nothing leaves the previous one showing. Ended and Warned find a launch by its number,
// and Current, Warnings and Failure work their answers out of the maps on each call.
void RunProgress::BeginOperation() {
    replaceOnLaunch_ = true;
}

int RunProgress::Launched(Clock::time_point at) {
    if (replaceOnLaunch_) {
        replaceOnLaunch_ = false;
        launches_.clear();
        warnings_.clear();
        firstStart_ = at;
        lastEnd_ = at;
    }
    // Numbering runs on across operations, so a late end from an earlier one finds no entry in
    // launches_ and is ignored.
    const int launch = nextLaunch_++;
    launches_.emplace(launch, std::nullopt);
    return launch;
}

bool RunProgress::Ended(int launch, const std::optional<RunOutcome>& outcome,
                        Clock::time_point at) {
    const auto found = launches_.find(launch);
    // A launch can end only once; a second report on it changes nothing.
    if (found == launches_.end() || found->second.has_value()) {
        return false;
    }
    // Even an empty outcome fills the outer optional, so the launch no longer counts as running.
    found->second = outcome;
    // Ends may be told out of order, so only a later one moves lastEnd_; an end without outcome
    // does not move it.
    if (outcome && at > lastEnd_) {
        lastEnd_ = at;
    }
    return true;
}

void RunProgress::Warned(int launch, std::uint64_t warnings) {
    if (launches_.contains(launch)) {
        warnings_[launch] = warnings;
    }
}

std::uint64_t RunProgress::Warnings() const {
    std::uint64_t total = 0;
    for (const auto& [launch, warnings] : warnings_) {
        total += warnings;
    }
    return total;
}

RunProgress::State RunProgress::Current() const {
    bool succeeded = false;
    bool failed = false;
    for (const auto& [launch, ending] : launches_) {
        if (!ending) {
            // One running launch outweighs failures already known.
            return State::Running;
        }
        if (*ending && (**ending).Succeeded()) {
            succeeded = true;
        } else if (*ending) {
            failed = true;
        }
    }
    if (failed) {
        return State::Failed;
    }
    // Reached with no launches, or when no end could be told.
    if (!succeeded) {
        return State::None;
    }
    return Warnings() > 0 ? State::SucceededWithWarnings : State::Succeeded;
}

std::optional<RunOutcome> RunProgress::Failure() const {
    // The map is ordered by launch number, so this finds the failure launched first, not the one
    // that ended first.
    for (const auto& [launch, ending] : launches_) {
        if (ending && *ending && !(**ending).Succeeded()) {
            return **ending;
        }
    }
    return std::nullopt;
}

std::string DurationText(std::chrono::milliseconds length, const DurationUnits& units) {
    const long long ms = length.count() < 0 ? 0 : length.count();
    if (ms < 60'000) {
        // Rounds to the nearest tenth: 449 ms gives 0.4, 450 ms gives 0.5.
        const long long tenths = (ms + 50) / 100;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + units.seconds;
    }
    const long long seconds = ms / 1000;
    // From one minute on, fractions of a second are dropped: 3,723,000 ms is 3723 s, hence 1 hour,
    // 62 % 60 = 2 minutes and 3 seconds.
    const std::string minutesAndSeconds = std::to_string(seconds / 60 % 60) + units.minutes +
                                          std::to_string(seconds % 60) + units.seconds;
    return seconds < 3600 ? minutesAndSeconds
                          : std::to_string(seconds / 3600) + units.hours + minutesAndSeconds;
}
