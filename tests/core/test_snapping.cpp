// SPDX-License-Identifier: MIT
#include "Snapping.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <vector>

void PrintTo(const Point& point, std::ostream* os) {
    *os << "(" << point.x << ", " << point.y << ")";
}

namespace {

// Named layouts: a 1024 x 768 screen with a 30 px panel at the bottom, the same screen with a
// 60 px task bar on the left, and with a 30 px panel at the top instead.
constexpr Rect WholeScreen{0, 0, 1024, 768};
const std::vector<Monitor> Screen{{WholeScreen, {0, 0, 1024, 738}}};
const std::vector<Monitor> LeftTaskBar{{WholeScreen, {60, 0, 964, 738}}};
const std::vector<Monitor> TopPanel{{WholeScreen, {0, 30, 1024, 708}}};

// Two 1280 x 800 monitors side by side, the left one with a 60 px task bar and both with a
// 30 px panel at the bottom; the seam is at x = 1280. The primary comes first: the left one, or
// the right one in the swapped layout.
constexpr Monitor LeftMonitor{{0, 0, 1280, 800}, {60, 0, 1220, 770}};
constexpr Monitor RightMonitor{{1280, 0, 1280, 800}, {1280, 0, 1280, 770}};
const std::vector<Monitor> TwoMonitors{LeftMonitor, RightMonitor};
const std::vector<Monitor> RightPrimary{RightMonitor, LeftMonitor};
// The right monitor stands 200 px lower, with its panel on its own left edge.
const std::vector<Monitor> LowerRightMonitor{LeftMonitor,
                                             {{1280, 200, 1280, 800}, {1340, 200, 1220, 800}}};

// A single monitor whose work area alone matters.
std::vector<Monitor> AloneOn(Rect workArea) {
    return {{{0, 0, workArea.width, workArea.height}, workArea}};
}

// A button window of the usual size; its right edge is left + 121, its bottom top + 71.
constexpr Rect Window(int left, int top) {
    return {left, top, 121, 71};
}

// Right edge at 521, bottom at 371.
constexpr Rect Neighbour = Window(400, 300);

std::vector<Rect> WithSelfAt(std::vector<Rect> windows, std::size_t self, Point at) {
    windows[self].left = at.x;
    windows[self].top = at.y;
    return windows;
}

struct SnapCase {
    const char* name;
    std::vector<Monitor> monitors;
    std::vector<Rect> windows;
    std::size_t self;
    Point expected;
};

const std::vector<SnapCase>& SnapCases() {
    static const std::vector<SnapCase> cases = {
        // Work-area edges.
        {"left 5 px in", Screen, {Window(5, 300)}, 0, {0, 300}},
        {"left 7 px out snaps", Screen, {Window(-7, 300)}, 0, {0, 300}},
        {"left 8 px in stays", Screen, {Window(8, 300)}, 0, {8, 300}},
        {"right edge 3 px short", Screen, {Window(900, 300)}, 0, {903, 300}},
        {"right edge 7 px short snaps", Screen, {Window(896, 300)}, 0, {903, 300}},
        {"right edge 8 px short stays", Screen, {Window(895, 300)}, 0, {895, 300}},
        {"top 7 px in snaps", Screen, {Window(300, 7)}, 0, {300, 0}},
        {"bottom edge 5 px short", Screen, {Window(300, 662)}, 0, {300, 667}},
        {"bottom edge 8 px short stays", Screen, {Window(300, 659)}, 0, {300, 659}},
        {"main window loaded at -1,-1", Screen, {Window(-1, -1), Window(0, 71)}, 0, {0, 0}},
        {"left task bar: left edge", LeftTaskBar, {Window(65, 300)}, 0, {60, 300}},
        // The right edge is compared with the width 964, 60 px short of the screen's edge.
        {"left task bar: right edge at width", LeftTaskBar, {Window(840, 300)}, 0, {843, 300}},
        {"left task bar: screen edge ignored", LeftTaskBar, {Window(900, 300)}, 0, {900, 300}},
        {"top panel: bottom edge at height", TopPanel, {Window(300, 640)}, 0, {300, 637}},
        // Each monitor's own work area, whichever is primary.
        {"two: left bar's edge", TwoMonitors, {Window(64, 300)}, 0, {60, 300}},
        {"two: under the left bar stays", TwoMonitors, {Window(4, 300)}, 0, {4, 300}},
        {"two: bottom panel's edge", TwoMonitors, {Window(300, 703)}, 0, {300, 699}},
        {"two: under the bottom panel stays", TwoMonitors, {Window(300, 726)}, 0, {300, 726}},
        {"two: right monitor's bottom", TwoMonitors, {Window(1500, 695)}, 0, {1500, 699}},
        {"two: right monitor's left edge", TwoMonitors, {Window(1285, 300)}, 0, {1280, 300}},
        // 116 of 121 px lie on the right monitor, so its left edge attracts.
        {"two: across the seam, mostly right", TwoMonitors, {Window(1275, 300)}, 0, {1280, 300}},
        {"two: right monitor's right edge", TwoMonitors, {Window(2436, 300)}, 0, {2439, 300}},
        {"two: right edge 8 px short stays", TwoMonitors, {Window(2431, 300)}, 0, {2431, 300}},
        {"right primary: its left edge", RightPrimary, {Window(1286, 5)}, 0, {1280, 0}},
        {"right primary: its right edge", RightPrimary, {Window(2434, 300)}, 0, {2439, 300}},
        {"right primary: left monitor's bar", RightPrimary, {Window(66, 300)}, 0, {60, 300}},
        // As on a single screen with a left task bar, the right edge is compared with the work
        // area's width from the monitor's left edge: 1220 on the left monitor.
        {"two: left monitor's right edge at width",
         TwoMonitors,
         {Window(1095, 300)},
         0,
         {1099, 300}},
        {"two: left monitor's seam ignored", TwoMonitors, {Window(1157, 300)}, 0, {1157, 300}},
        // Monitors at other heights: the top and bottom are the lower monitor's own.
        {"lower right: its top", LowerRightMonitor, {Window(1500, 205)}, 0, {1500, 200}},
        {"lower right: its bottom", LowerRightMonitor, {Window(1500, 925)}, 0, {1500, 929}},
        {"lower right: its bar's edge", LowerRightMonitor, {Window(1345, 500)}, 0, {1340, 500}},
        {"lower right: right edge from its left",
         LowerRightMonitor,
         {Window(2376, 500)},
         0,
         {2379, 500}},
        {"neighbour on the other side of the seam",
         TwoMonitors,
         {Window(1165, 300), Window(1280, 300)},
         0,
         {1159, 300}},
        {"no monitors: neighbours only", {}, {Window(3, 376), Window(0, 300)}, 0, {0, 371}},
        // Neighbours.
        {"hangs below", Screen, {Window(405, 376), Neighbour}, 0, {400, 371}},
        {"below 7 px down snaps", Screen, {Window(400, 378), Neighbour}, 0, {400, 371}},
        {"below 8 px down stays", Screen, {Window(400, 379), Neighbour}, 0, {400, 379}},
        {"below, lefts 8 px apart stays", Screen, {Window(408, 371), Neighbour}, 0, {408, 371}},
        {"stands on top", Screen, {Window(395, 225), Neighbour}, 0, {400, 229}},
        {"left of, tops 5 apart", Screen, {Window(276, 305), Neighbour}, 0, {279, 300}},
        {"right of, tops 5 apart", Screen, {Window(526, 295), Neighbour}, 0, {521, 300}},
        {"right of, 8 px gap stays", Screen, {Window(529, 300), Neighbour}, 0, {529, 300}},
        {"hidden window still attracts",
         Screen,
         {Window(0, 0), Window(405, 376), Window(0, 142), Neighbour, Window(0, 284),
          Window(0, 355)},
         1,
         {400, 371}},
        // Two edges 5 px apart pull the window back and forth; the later step's edge is kept.
        {"work-area left vs neighbour 5 px right",
         Screen,
         {Window(3, 300), Window(-116, 300)},
         0,
         {5, 300}},
        {"work-area right vs neighbour 5 px left",
         Screen,
         {Window(903, 300), Window(1019, 300)},
         0,
         {898, 300}},
        {"two neighbours 5 px apart, later wins",
         Screen,
         {Window(523, 300), Neighbour, Window(647, 300)},
         0,
         {526, 300}},
        {"two neighbours 5 px apart, order swapped",
         Screen,
         {Window(523, 300), Window(647, 300), Neighbour},
         0,
         {521, 300}},
        // Sums past the int range must neither overflow nor wrap.
        {"coordinates at the int limits",
         {{{0, 0, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}}},
         {Window(INT_MAX - 5, INT_MIN + 3), {INT_MIN, INT_MAX, INT_MAX, INT_MAX}},
         0,
         {INT_MAX - 5, INT_MIN}},
        {"snap target past INT_MAX is clamped",
         Screen,
         {{INT_MAX - 1, 0, 10, 10}, {INT_MAX, 0, 5, 10}},
         0,
         {INT_MAX, 0}},
    };
    return cases;
}

TEST(SnapPosition, SettlesOnTheRuleEdges) {
    for (const SnapCase& c : SnapCases()) {
        EXPECT_EQ(SnapPosition(c.self, c.windows, c.monitors), c.expected) << c.name;
    }
}

TEST(SnapPosition, ResultIsAFixedPoint) {
    for (const SnapCase& c : SnapCases()) {
        const auto settled = WithSelfAt(c.windows, c.self, c.expected);
        EXPECT_EQ(SnapPosition(c.self, settled, c.monitors), c.expected) << c.name;
    }
}

TEST(SnapPosition, MovedWindowsOwnEntryDoesNotAttract) {
    // The window's own rectangle sits in the list; only its position and size are used.
    const std::vector<Rect> windows = {Window(0, 71), Window(200, 300)};
    EXPECT_EQ(SnapPosition(1, windows, Screen), (Point{200, 300}));
}

TEST(SnapPosition, RejectsAnIndexOutsideTheList) {
    const std::vector<Rect> windows = {Window(0, 0)};
    EXPECT_THROW(SnapPosition(1, windows, Screen), std::out_of_range);
    EXPECT_THROW(RunSnapRule(1, windows, Screen), std::out_of_range);
}

// A window almost as large as its work area, with a tiny neighbour off its top-left corner: each
// single run of the rule sends it to the other of two positions.
TEST(SnapPosition, StopsAtTheFirstPositionThatComesBack) {
    const std::vector<Monitor> area = AloneOn({0, 0, 81, 65});
    const std::vector<Rect> windows = {{9, 3, 75, 57}, {-2, 4, 4, 8}};
    constexpr Point upper{2, 4};
    constexpr Point lower{-2, 12};

    EXPECT_EQ(RunSnapRule(0, windows, area), lower);
    EXPECT_EQ(RunSnapRule(0, WithSelfAt(windows, 0, lower), area), upper);
    EXPECT_EQ(RunSnapRule(0, WithSelfAt(windows, 0, upper), area), lower);
    // From the start: lower, upper, then lower again.
    EXPECT_EQ(SnapPosition(0, windows, area), lower);
    // Either position of the cycle is where a walk from it comes back first.
    EXPECT_EQ(SnapPosition(0, WithSelfAt(windows, 0, lower), area), lower);
    EXPECT_EQ(SnapPosition(0, WithSelfAt(windows, 0, upper), area), upper);
}

TEST(RunSnapRule, InterruptedRunGoesOnFromWhereTheNestedRunsLeftTheWindow) {
    // A 2 px wide window beside a 4 px wide neighbour: the nested runs leave it right of the
    // neighbour at -4, where the interrupted first run finds its right edge 6 px from the
    // neighbour's left edge and puts it left of the neighbour. A single pass would stop at -4.
    const std::vector<Rect> windows = {{7, -7, 2, 11}, {-8, 1, 4, 14}};
    EXPECT_EQ(RunSnapRule(0, windows, Screen), (Point{-10, 1}));
    EXPECT_EQ(SnapPosition(0, windows, Screen), (Point{-10, 1}));
}

struct SweepLayout {
    const char* name;
    Rect workArea;
    std::vector<Rect> others;
    int width;
    int height;
};

// Every start position over a crowded region: the result is a fixed point, and each of its
// coordinates is the start's or one a step of the rule assigns.
TEST(SnapPosition, SweepGivesFixedPointsMadeOfRuleEdges) {
    const SweepLayout layouts[] = {
        {"crowded screen corner",
         Screen.front().workArea,
         {Window(0, 0), Window(121, 3), {4, 71, 115, 40}, {118, 76, 60, 30}, {-4, 118, 30, 30}},
         121,
         71},
        {"window nearly as large as its work area", {0, 0, 81, 65}, {{-2, 4, 4, 8}}, 75, 57},
    };
    for (const SweepLayout& layout : layouts) {
        const std::vector<Monitor> monitors = AloneOn(layout.workArea);
        std::set<int> lefts = {layout.workArea.left, layout.workArea.width - layout.width};
        std::set<int> tops = {layout.workArea.top, layout.workArea.height - layout.height};
        for (const Rect& f : layout.others) {
            lefts.insert({f.left, f.left - layout.width, f.left + f.width});
            tops.insert({f.top, f.top - layout.height, f.top + f.height});
        }
        int unsettledSingleRuns = 0;
        for (int left = -15; left <= 200; ++left) {
            for (int top = -15; top <= 160; ++top) {
                std::vector<Rect> windows = {{left, top, layout.width, layout.height}};
                windows.insert(windows.end(), layout.others.begin(), layout.others.end());
                const Point result = SnapPosition(0, windows, monitors);
                const auto settled = WithSelfAt(windows, 0, result);
                ASSERT_EQ(SnapPosition(0, settled, monitors), result)
                    << layout.name << " from " << left << "," << top;
                ASSERT_TRUE(result.x == left || lefts.contains(result.x))
                    << layout.name << " from " << left << "," << top;
                ASSERT_TRUE(result.y == top || tops.contains(result.y))
                    << layout.name << " from " << left << "," << top;
                if (RunSnapRule(0, settled, monitors) != result) {
                    ++unsettledSingleRuns;
                }
            }
        }
        if (layout.workArea == Screen.front().workArea) {
            EXPECT_EQ(unsettledSingleRuns, 0) << layout.name;
        } else {
            // The sweep does reach positions a single run would leave again.
            EXPECT_GT(unsettledSingleRuns, 0) << layout.name;
        }
    }
}

} // namespace
