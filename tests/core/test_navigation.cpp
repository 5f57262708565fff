// SPDX-License-Identifier: MIT
#include "Navigation.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Checks arrow-key navigation in three steps: the offset of one window from another, the choice
// between two candidates, and the search through a whole list. Positions alone decide, as the
// windows here carry no size. The distance along the key comes first and the distance across it
// breaks ties; when both are equal, neither candidate is kept. The search results therefore depend
// on the order of the list as well.
constexpr std::optional<std::size_t> NoWindow = std::nullopt;

NavigationWindow Shown(int left, int top) {
    return {{left, top}, true};
}
NavigationWindow Hidden(int left, int top) {
    return {{left, top}, false};
}

// Six 115 x 71 windows in one column: the main window at the top, 1..5 below.
std::vector<NavigationWindow> Column() {
    std::vector<NavigationWindow> windows;
    windows.reserve(6);
    for (int i = 0; i < 6; ++i) {
        // All lefts are equal, so Left and Right find nothing in this column, while neighbours are
        // 71 px apart along Up and Down.
        windows.push_back(Shown(0, 71 * i));
    }
    return windows;
}

TEST(DirectionOffset, MeasuresAlongTheKeyAndAcrossIt) {
    struct Case {
        const char* name;
        Point self;
        Point candidate;
        ArrowKey key;
        // Positive when the candidate lies in the key's direction: from y = 200 to 150 is 50 for
        // Up and -50 for Down.
        std::int64_t along;
        // Candidate minus self on the other axis, with a sign that the key does not flip: -50 for
        // both Left and Right.
        std::int64_t across;
    };
    // The last row needs 64 bits: INT_MAX - INT_MIN = 4294967295.
    const Case cases[] = {
        {"down", {100, 200}, {130, 150}, ArrowKey::Down, -50, 30},
        {"up", {100, 200}, {130, 150}, ArrowKey::Up, 50, 30},
        {"right", {100, 200}, {130, 150}, ArrowKey::Right, 30, -50},
        {"left", {100, 200}, {130, 150}, ArrowKey::Left, -30, -50},
        {"opposite corners of the int range",
         {INT_MIN, INT_MIN},
         {INT_MAX, INT_MAX},
         ArrowKey::Down,
         4294967295LL,
         4294967295LL},
    };
    for (const Case& c : cases) {
        const DirectionOffsets offsets = DirectionOffset(c.self, c.candidate, c.key);
        EXPECT_EQ(offsets.along, c.along) << c.name;
        EXPECT_EQ(offsets.across, c.across) << c.name;
    }
}

TEST(NearerWindow, KeepsOnlyCandidatesInTheKeysDirection) {
    using Candidate = std::optional<NavigationCandidate>;
    // The candidates below are seen from (0, 0) with the Down key, so y is the distance along and
    // x the distance across.
    const Candidate none;
    const Candidate ahead = NavigationCandidate{1, {0, 100}};
    const Candidate nearer = NavigationCandidate{2, {50, 80}};
    // Has 0 along, which does not count as ahead.
    const Candidate level = NavigationCandidate{3, {200, 0}};
    const Candidate behind = NavigationCandidate{4, {0, -100}};
    const Candidate tiedLeft = NavigationCandidate{5, {-30, 100}};
    const Candidate tiedRight = NavigationCandidate{6, {30, 100}};
    struct Case {
        const char* name;
        Candidate best;
        Candidate candidate;
        // The index stored in the winning candidate, not its place among the arguments.
        std::optional<std::size_t> kept;
    };
    // Best is tested for direction too, so one that lies behind is dropped even without a rival.
    // Along outweighs across: (50, 80) beats (0, 100). Across is compared by size without its
    // sign, so -30 and 30 at the same 100 along cancel each other out.
    const Case cases[] = {
        {"neither", none, none, NoWindow},
        {"only best, ahead", ahead, none, 1},
        {"only best, behind", behind, none, NoWindow},
        {"only candidate, ahead", none, ahead, 1},
        {"only candidate, level", none, level, NoWindow},
        {"best behind, candidate ahead", behind, ahead, 1},
        {"best ahead, candidate behind", ahead, behind, 1},
        {"candidate nearer along", ahead, nearer, 2},
        {"best nearer along", nearer, ahead, 2},
        {"equal along, smaller across", tiedLeft, ahead, 1},
        {"tie on along and across", tiedLeft, tiedRight, NoWindow},
    };
    for (const Case& c : cases) {
        const Candidate kept = NearerWindow({0, 0}, c.best, c.candidate, ArrowKey::Down);
        const std::optional<std::size_t> keptIndex =
            kept ? std::optional<std::size_t>(kept->index) : NoWindow;
        EXPECT_EQ(keptIndex, c.kept) << c.name;
    }
}

TEST(FindNavigationTarget, PicksTheNearestVisibleWindowInTheDirection) {
    struct Case {
        const char* name;
        std::vector<NavigationWindow> windows;
        std::size_t self;
        ArrowKey key;
        std::optional<std::size_t> target;
    };
    // A sideways offset does not outweigh distance along the key: going right, (120, 400) beats
    // (240, 0). In the tie rows the list is followed in order: (70, 71) and (130, 71) are both 71
    // along and 30 across from (100, 0) and leave no best, so a later (100, 300) is taken. Listed
    // before them, (100, 300) has already lost to (70, 71) when the tie comes, and nothing
    // remains.
    const Case cases[] = {
        {"column: down from main", Column(), 0, ArrowKey::Down, 1},
        {"column: up from 1", Column(), 1, ArrowKey::Up, 0},
        {"column: up from main", Column(), 0, ArrowKey::Up, NoWindow},
        {"column: down from 3", Column(), 3, ArrowKey::Down, 4},
        {"column: down from 5", Column(), 5, ArrowKey::Down, NoWindow},
        {"column: right, all level", Column(), 2, ArrowKey::Right, NoWindow},
        {"right: nearer at 120 listed last",
         {Shown(0, 0), Shown(240, 0), Shown(120, 400)},
         0,
         ArrowKey::Right,
         2},
        {"right: nearer at 120 listed first",
         {Shown(0, 0), Shown(120, -400), Shown(240, 0)},
         0,
         ArrowKey::Right,
         1},
        {"left: nearer at 120",
         {Shown(500, 0), Shown(380, 300), Shown(260, 0)},
         0,
         ArrowKey::Left,
         1},
        {"right: equal along, smaller vertical offset",
         {Shown(0, 100), Shown(120, 180), Shown(120, 60)},
         0,
         ArrowKey::Right,
         2},
        {"down: equal along, smaller horizontal offset",
         {Shown(100, 0), Shown(160, 71), Shown(70, 71)},
         0,
         ArrowKey::Down,
         2},
        {"up: hidden nearer window skipped",
         {Shown(0, 0), Hidden(0, 213), Shown(0, 142), Shown(0, 284)},
         3,
         ArrowKey::Up,
         2},
        {"up: only hidden windows", {Hidden(0, 0), Shown(0, 71)}, 1, ArrowKey::Up, NoWindow},
        {"down: tie on both gives none",
         {Shown(100, 0), Shown(70, 71), Shown(130, 71)},
         0,
         ArrowKey::Down,
         NoWindow},
        {"down: after a tie a farther later window wins",
         {Shown(100, 0), Shown(70, 71), Shown(130, 71), Shown(100, 300)},
         0,
         ArrowKey::Down,
         3},
        {"down: a tie after a farther window leaves none",
         {Shown(100, 0), Shown(100, 300), Shown(70, 71), Shown(130, 71)},
         0,
         ArrowKey::Down,
         NoWindow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindNavigationTarget(c.self, c.windows, c.key), c.target) << c.name;
    }
}

TEST(FindNavigationTarget, RejectsAnIndexOutsideTheList) {
    const std::vector<NavigationWindow> windows = Column();
    // Six windows make 0 to 5 valid, so 6 is the first index that must throw.
    EXPECT_THROW(FindNavigationTarget(6, windows, ArrowKey::Down), std::out_of_range);
}

} // namespace
