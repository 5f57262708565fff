// SPDX-License-Identifier: MIT
#include "RunProgress.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using State = RunProgress::State;
using namespace std::chrono_literals;

const RunOutcome Success{RunOutcome::Ending::Exited, 0};
const RunOutcome Exit12{RunOutcome::Ending::Exited, 12};
const RunOutcome Killed{RunOutcome::Ending::Signalled, 9};

// Counts from the clock's epoch instead of the present, so durations come out exact on every run.
RunProgress::Clock::time_point At(std::chrono::milliseconds since) {
    return RunProgress::Clock::time_point{} + since;
}

// One end of a launch of the operation, by the launch's place in it.
struct End {
    // Counts from 0 in launch order; it is not the number that Launched returns.
    int launch;
    // Empty when it cannot be told how the launch ended.
    std::optional<RunOutcome> outcome;
    std::chrono::milliseconds at;
};

} // namespace

TEST(RunProgress, OneOperationOverItsLaunches) {
    struct Case {
        const char* name;
        int launches;
        std::vector<End> ends;
        State state;
        // Can be set while the state is still Running, once one launch has failed.
        std::optional<RunOutcome> failure;
        std::chrono::milliseconds took;
    };
    // A launch that has not ended keeps the state Running; after that, any failure outweighs the
    // successes. The failure shown is that of the earliest launch, not of the earliest report:
    // Exit12 of launch 0 replaces Killed, which came first. The time runs to the latest end, so
    // 900 ms stays when 300 ms is reported after it. An untold end adds neither a result nor time:
    // beside a success at 5 ms, its 10 ms is ignored.
    const Case cases[] = {
        {"nothing launched", 0, {}, State::None, std::nullopt, 0ms},
        {"one running", 1, {}, State::Running, std::nullopt, 0ms},
        {"one succeeded", 1, {{0, Success, 1500ms}}, State::Succeeded, std::nullopt, 1500ms},
        {"one failed", 1, {{0, Exit12, 200ms}}, State::Failed, Exit12, 200ms},
        {"killed", 1, {{0, Killed, 50ms}}, State::Failed, Killed, 50ms},
        {"end cannot be told", 1, {{0, std::nullopt, 10ms}}, State::None, std::nullopt, 0ms},
        {"running while any runs",
         3,
         {{0, Exit12, 10ms}, {2, Success, 20ms}},
         State::Running,
         Exit12,
         20ms},
        {"failed when any failed",
         3,
         {{2, Success, 30ms}, {1, Killed, 40ms}, {0, Success, 50ms}},
         State::Failed,
         Killed,
         50ms},
        {"earliest launch's failure shown",
         2,
         {{1, Killed, 10ms}, {0, Exit12, 20ms}},
         State::Failed,
         Exit12,
         20ms},
        {"all succeeded, time to the last end",
         2,
         {{1, Success, 900ms}, {0, Success, 300ms}},
         State::Succeeded,
         std::nullopt,
         900ms},
        {"untold end beside a success",
         2,
         {{0, std::nullopt, 10ms}, {1, Success, 5ms}},
         State::Succeeded,
         std::nullopt,
         5ms},
        {"second report of a launch ignored",
         1,
         {{0, Success, 10ms}, {0, Exit12, 20ms}},
         State::Succeeded,
         std::nullopt,
         10ms},
        {"unknown launch number ignored",
         1,
         {{7, Exit12, 10ms}},
         State::Running,
         std::nullopt,
         0ms},
    };
    for (const auto& c : cases) {
        RunProgress progress;
        progress.BeginOperation();
        std::vector<int> numbers;
        numbers.reserve(static_cast<std::size_t>(c.launches));
        for (int i = 0; i < c.launches; ++i) {
            // Every launch starts at 0 ms, so the time of an end is also the duration expected
            // from it.
            numbers.push_back(progress.Launched(At(0ms)));
        }
        for (const auto& end : c.ends) {
            // A launch outside the list gets a number far from those handed out, such as 1007 for
            // 7, and the vector is not read past its end.
            const int number = end.launch < c.launches ? numbers[end.launch] : 1000 + end.launch;
            progress.Ended(number, end.outcome, At(end.at));
        }
        EXPECT_EQ(progress.Current(), c.state) << c.name;
        EXPECT_EQ(progress.Failure(), c.failure) << c.name;
        EXPECT_EQ(progress.Took(), c.took) << c.name;
    }
}

TEST(RunProgress, NewOperationReplacesTheLastOnceItLaunches) {
    RunProgress progress;
    progress.BeginOperation();
    const int first = progress.Launched(At(0ms));
    progress.Ended(first, Exit12, At(100ms));

    // An operation that launches nothing (a missing file) leaves the last one shown.
    progress.BeginOperation();
    // BeginOperation alone clears nothing; the first Launched after it replaces the old result.
    EXPECT_EQ(progress.Current(), State::Failed);

    const int second = progress.Launched(At(1000ms));
    EXPECT_EQ(progress.Current(), State::Running);
    // The number from the last operation must not match the new launch, or this late success would
    // end it.
    EXPECT_FALSE(progress.Ended(first, Success, At(1100ms))) << "a report of the last operation";
    EXPECT_EQ(progress.Current(), State::Running);
    EXPECT_TRUE(progress.Ended(second, Success, At(1300ms)));
    EXPECT_EQ(progress.Current(), State::Succeeded);
    // Measured from the new operation's own launch: 1300 - 1000 = 300.
    EXPECT_EQ(progress.Took(), 300ms);
}

TEST(RunProgress, ASuccessThatLeftWarningsSaysSo) {
    RunProgress progress;
    progress.BeginOperation();
    const int a = progress.Launched(At(0ms));
    const int b = progress.Launched(At(0ms));
    progress.Ended(a, Success, At(100ms));
    progress.Warned(a, 2);
    // Warnings do not end the operation early: b is still running.
    EXPECT_EQ(progress.Current(), State::Running);
    progress.Ended(b, Success, At(200ms));
    progress.Warned(b, 1);
    EXPECT_EQ(progress.Current(), State::SucceededWithWarnings);
    // Summed over the launches: 2 + 1.
    EXPECT_EQ(progress.Warnings(), 3u);

    // A failure outweighs warnings; a new operation starts without them.
    progress.BeginOperation();
    const int c = progress.Launched(At(1000ms));
    const int d = progress.Launched(At(1000ms));
    // a belongs to the replaced operation, so its 5 warnings must not reach this one.
    progress.Warned(a, 5);
    EXPECT_EQ(progress.Warnings(), 0u) << "a report of the last operation";
    progress.Ended(c, Success, At(1100ms));
    progress.Warned(c, 1);
    progress.Ended(d, Exit12, At(1100ms));
    EXPECT_EQ(progress.Current(), State::Failed);

    progress.BeginOperation();
    const int e = progress.Launched(At(2000ms));
    progress.Ended(e, Success, At(2100ms));
    // A report of zero warnings leaves a plain success.
    progress.Warned(e, 0);
    EXPECT_EQ(progress.Current(), State::Succeeded);
}

TEST(RunProgress, DurationText) {
    struct Case {
        std::chrono::milliseconds length;
        const char* text;
    };
    // Below a minute, tenths are rounded to the nearest: 449 ms gives 0.4 and 450 ms gives 0.5.
    // From a minute on, the rest of a second is cut off, so 3599999 ms stays at 59 minutes 59
    // seconds. Smaller units are shown even when zero, and a negative length counts as zero.
    const Case cases[] = {
        {0ms, "0.0 秒"},
        {449ms, "0.4 秒"},
        {450ms, "0.5 秒"},
        {12'000ms, "12.0 秒"},
        {59'940ms, "59.9 秒"},
        {60'000ms, "1 分 0 秒"},
        {185'400ms, "3 分 5 秒"},
        {3'599'999ms, "59 分 59 秒"},
        {3'600'000ms, "1 時間 0 分 0 秒"},
        {3'723'000ms, "1 時間 2 分 3 秒"},
        {-5ms, "0.0 秒"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DurationText(c.length), c.text) << c.length.count();
    }
}

TEST(RunProgress, DurationTextInOtherUnits) {
    // In the order seconds, minutes, hours. The units bring their own blanks, as nothing is added
    // between number and unit: "3" + " min " + "5" + " s".
    const DurationUnits english{" s", " min ", " h "};
    EXPECT_EQ(DurationText(449ms, english), "0.4 s");
    EXPECT_EQ(DurationText(185'400ms, english), "3 min 5 s");
    EXPECT_EQ(DurationText(3'723'000ms, english), "1 h 2 min 3 s");
}
