// SPDX-License-Identifier: MIT
#include "Monitors.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

// Runs the window placement functions over tables of cases: choosing a window's monitor, accepting
// a stored position, and moving a window into a work area, into its line or clear of other
// windows. The order of a monitor list matters, because results are indexes into it and the
// earlier monitor wins a tie. The row's name is streamed into each expectation, so a failure tells
// which row broke and the rest still run. PrintTo has global scope so that GoogleTest finds it by
// argument-dependent lookup and prints coordinates.
void PrintTo(const Point& point, std::ostream* os) {
    *os << "(" << point.x << ", " << point.y << ")";
}

namespace {

// Two 1280 x 800 monitors side by side, the left one with a 60 px task bar and both with a
// 30 px panel at the bottom; the seam is at x = 1280. The primary comes first.
constexpr Monitor LeftMonitor{{0, 0, 1280, 800}, {60, 0, 1220, 770}};
// Rectangles are left, top, width and height, the monitor first and its work area second, so this
// work area ends at 1280 + 1280 = 2560 and the left one at 60 + 1220 = 1280.
constexpr Monitor RightMonitor{{1280, 0, 1280, 800}, {1280, 0, 1280, 770}};
const std::vector<Monitor> TwoMonitors{LeftMonitor, RightMonitor};
// Index 0 is the right monitor here, so the same window expects another index than with
// TwoMonitors.
const std::vector<Monitor> RightPrimary{RightMonitor, LeftMonitor};
// What is left once the right monitor is unplugged.
const std::vector<Monitor> LeftOnly{LeftMonitor};
// The right monitor 200 px lower than the left one.
const std::vector<Monitor> LowerRight{LeftMonitor,
                                      {{1280, 200, 1280, 800}, {1280, 200, 1280, 770}}};

// An odd width cannot be split evenly by the seam, which lets one pixel decide between the
// monitors.
constexpr int Width = 121;
constexpr int Height = 71;

constexpr Rect Window(int left, int top) {
    return {left, top, Width, Height};
}

TEST(MonitorOf, TheMonitorHoldingMostOfTheWindow) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        Rect window;
        std::optional<std::size_t> expected;
    };
    // The larger share wins: at 1219 the window has 1280 - 1219 = 61 px on the left and 60 on the
    // right. Off every monitor, the gap between the edges counts: the window at (1500, -150) ends
    // at y = -79, so it is 220 px right of and 79 px above the left monitor, about 234 px in a
    // straight line, but 279 px above the lower one. From INT_MIN, the gap to the right monitor no
    // longer fits an int.
    const Case cases[] = {
        {"wholly on the left", TwoMonitors, Window(300, 300), 0},
        {"wholly on the right", TwoMonitors, Window(1500, 300), 1},
        {"60 of 121 px on the left", TwoMonitors, Window(1220, 300), 1},
        {"61 of 121 px on the left", TwoMonitors, Window(1219, 300), 0},
        {"equal halves: the earlier one", TwoMonitors, {1270, 300, 20, 10}, 0},
        {"equal halves, right primary", RightPrimary, {1270, 300, 20, 10}, 0},
        {"on none: the nearest, right of all", TwoMonitors, Window(3000, 300), 1},
        {"on none: the nearest, above the lower one", LowerRight, Window(1500, -150), 0},
        {"on none: below the lower one", LowerRight, Window(1500, 1100), 1},
        {"no monitors", {}, Window(300, 300), std::nullopt},
        {"far outside the int range's middle", TwoMonitors, {INT_MIN, INT_MIN, 10, 10}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonitorOf(c.window, c.monitors), c.expected) << c.name;
    }
}

TEST(PositionFitsSomeMonitor, TenPixelsOnOneMonitorsWholeRectangle) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        int left;
        int top;
        bool expected;
    };
    // A position fits with 10 px of width on the monitor, a top no more than 2 px above it and 10
    // px left below that top. Left 10 - 121 = -111 puts the right edge at 10. Top 790 leaves 800 -
    // 790 = 10 although the work area ends at 770, so the bar and panel do not count. INT_MAX +
    // 121 and 1280 - INT_MIN both overflow an int.
    const Case cases[] = {
        // The single-screen boundaries, on the left monitor.
        {"10 px left on the left", LeftOnly, 10 - Width, 300, true},
        {"9 px left on the left", LeftOnly, 9 - Width, 300, false},
        {"10 px at the right", LeftOnly, 1270, 300, true},
        {"9 px at the right", LeftOnly, 1271, 300, false},
        {"top 2 px above", LeftOnly, 300, -2, true},
        {"top 3 px above", LeftOnly, 300, -3, false},
        {"10 px at the bottom", LeftOnly, 300, 790, true},
        {"9 px at the bottom", LeftOnly, 300, 791, false},
        // The right monitor counts as much as the primary, whichever is primary.
        {"on the right monitor", TwoMonitors, 1600, 300, true},
        {"on the right primary", RightPrimary, 2000, 300, true},
        {"on the left, right primary", RightPrimary, 300, 300, true},
        {"10 px at the right monitor's right", TwoMonitors, 2550, 300, true},
        {"9 px at the right monitor's right", TwoMonitors, 2551, 300, false},
        {"on the unplugged monitor", LeftOnly, 2000, 300, false},
        // The top test is the monitor's own: 2 px above the lower monitor's top.
        {"2 px above the lower monitor", LowerRight, 1600, 198, true},
        {"3 px above the lower monitor", LowerRight, 1600, 197, false},
        {"below the left monitor, on the lower one", LowerRight, 1600, 990, true},
        {"below the left monitor, left of the lower one", LowerRight, 300, 990, false},
        {"no monitors", {}, 300, 300, false},
        {"sums past the int range", TwoMonitors, INT_MAX, 300, false},
        {"differences past the int range", TwoMonitors, INT_MIN, 300, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PositionFitsSomeMonitor(c.left, c.top, Width, c.monitors), c.expected) << c.name;
    }
}

TEST(WhollyOnItsMonitor, BringsSliversIntoTheWorkArea) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        Rect window;
        bool whollyOnAMonitor;
        Point expected;
    };
    // The two functions use different rectangles: at (0, 300) the window is wholly on the monitor,
    // yet it moves to 60, where the work area starts. The far limits are 60 + 1220 - 121 = 1159
    // and 770 - 71 = 699. Across the seam, 91 of 121 px are on the right, so that monitor takes
    // the window. If it is larger than the work area, the left and top edges win.
    const Case cases[] = {
        {"already inside", TwoMonitors, Window(300, 300), true, {300, 300}},
        {"under the bar, inside the monitor", TwoMonitors, Window(0, 300), true, {60, 300}},
        // A window manager pulls a window of an unplugged monitor to an 11 px sliver.
        {"sliver at the right edge", LeftOnly, Window(1269, 300), false, {1159, 300}},
        {"sliver at the bottom", LeftOnly, Window(300, 789), false, {300, 699}},
        {"sliver at the top-left corner", LeftOnly, Window(-110, -60), false, {60, 0}},
        {"on the unplugged monitor", LeftOnly, Window(2000, 300), false, {1159, 300}},
        {"across the seam", TwoMonitors, Window(1250, 300), false, {1280, 300}},
        {"larger than the work area", LeftOnly, {-50, -50, 1500, 900}, false, {60, 0}},
        {"no monitors", {}, Window(5000, 300), false, {5000, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LiesWhollyOnAMonitor(c.window, c.monitors), c.whollyOnAMonitor) << c.name;
        EXPECT_EQ(WhollyOnItsMonitor(c.window, c.monitors), c.expected) << c.name;
    }
}

// A 2560 x 1600 screen at 200 %: the frame is not scaled, so a window is 232 x 121 there and
// 117 x 71 at 100 %; a 60 px bar on the left and a 30 px panel at the bottom.
const std::vector<Monitor> LargeScreen{{{0, 0, 2560, 1600}, {60, 0, 2500, 1570}}};
// With an unscaled frame, 232 - 117 = 115 is the content width at 100 % and 117 - 115 = 2 the
// frame; the heights give 50 and 21 in the same way.
constexpr int ScaledWidth = 232;
constexpr int ScaledHeight = 121;

constexpr Rect Scaled(int left, int top) {
    return {left, top, ScaledWidth, ScaledHeight};
}

// A column of six and a row stored at 100 % (117 x 71 apart), read at 200 %.
TEST(StartInItsLine, AColumnOrRowStoredAtASmallerScaleComesBackWhole) {
    struct Case {
        const char* name;
        Rect window;
        std::vector<Point> stored;
        // Runs parallel to stored: placed[i] is where the window stored at stored[i] ended up.
        std::vector<Rect> placed;
        Point expected;
    };
    const std::vector<Point> column{{60, 0}, {60, 71}, {60, 142}, {60, 213}, {60, 284}};
    const std::vector<Rect> columnPlaced{Scaled(60, 0), Scaled(60, 121), Scaled(60, 242),
                                         Scaled(60, 363), Scaled(60, 484)};
    // A window sharing its left with one stored above it goes below that one's placed rectangle:
    // stored at 355, it starts at 484 + 121 = 605. With several above, the lowest counts, whatever
    // the list order. A row works alike to the right: 60 + 232 = 292. The left follows the placed
    // window too, hence 300 for one moved sideways. A window already past its line, or stored
    // before the other one, keeps its position.
    const Case cases[] = {
        // The nearest free place would be beside the column (292, 355): below its last window.
        {"sixth of a column", Scaled(60, 355), column, columnPlaced, {60, 605}},
        {"second of a column", Scaled(60, 71), {{60, 0}}, {Scaled(60, 0)}, {60, 121}},
        {"below its own column, not the nearest one stored above",
         Scaled(60, 142),
         {{60, 71}, {60, 0}},
         {Scaled(60, 121), Scaled(60, 0)},
         {60, 242}},
        {"the column's first window was kept apart sideways",
         Scaled(60, 71),
         {{60, 0}},
         {Scaled(300, 0)},
         {300, 121}},
        {"a row", Scaled(177, 300), {{60, 300}}, {Scaled(60, 300)}, {292, 300}},
        {"below its column already", Scaled(60, 700), column, columnPlaced, {60, 700}},
        {"right of its row already", Scaled(600, 300), {{60, 300}}, {Scaled(60, 300)}, {600, 300}},
        {"in no line", Scaled(400, 400), column, columnPlaced, {400, 400}},
        {"above the window stored below it",
         Scaled(60, 10),
         {{60, 71}},
         {Scaled(60, 121)},
         {60, 10}},
        {"nothing else", Scaled(60, 71), {}, {}, {60, 71}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartInItsLine(c.window, c.stored, c.placed), c.expected) << c.name;
    }
}

TEST(KeptApart, WindowsStoredAtAnotherScaleStayApartAndOnTheirMonitor) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        Rect window;
        std::vector<Rect> placed;
        Point expected;
    };
    // The shortest move to a free place wins: in the row, 231 - 116 = 115 px to the right beats
    // 121 px up or down. A place off the monitor is passed over: left of the tall window would be
    // 120 - 232 = -112, so the window goes right to 352. The limits at the right and bottom, 2500
    // - 232 = 2268 and 1570 - 121 = 1449, apply even with nothing placed. In the last row that
    // limit is 2500 - 2500 = 0, so the window first moves from 60 to 0 and stays there for want of
    // a free place.
    const Case cases[] = {
        {"first window, nothing near", LargeScreen, Scaled(-1, 0), {}, {-1, 0}},
        {"apart already", LargeScreen, Scaled(-1, 300), {Scaled(-1, 0)}, {-1, 300}},
        {"touching already", LargeScreen, Scaled(-1, 121), {Scaled(-1, 0)}, {-1, 121}},
        // A column stored at 100 % (71 px apart) comes back touching at 200 %.
        {"column from 100 %: below", LargeScreen, Scaled(-1, 71), {Scaled(-1, 0)}, {-1, 121}},
        {"column from 100 %: third",
         LargeScreen,
         Scaled(-1, 142),
         {Scaled(-1, 0), Scaled(-1, 121)},
         {-1, 242}},
        {"row from 100 %: right", LargeScreen, Scaled(116, 300), {Scaled(-1, 300)}, {231, 300}},
        {"overlapping its right side: pushed left",
         LargeScreen,
         Scaled(1000, 300),
         {Scaled(1200, 300)},
         {968, 300}},
        {"no place left of the bar: pushed right instead",
         LargeScreen,
         Scaled(100, 300),
         {{120, 0, 232, 1570}},
         {352, 300}},
        {"overlapping its bottom: pushed up",
         LargeScreen,
         Scaled(500, 450),
         {Scaled(500, 500)},
         {500, 379}},
        {"down wins a tie", LargeScreen, Scaled(500, 500), {Scaled(500, 500)}, {500, 621}},
        // Right and bottom edges as far as a window snaps to: the work area's width and height.
        {"grown past the right edge", LargeScreen, Scaled(2443, 300), {}, {2268, 300}},
        {"grown past the bottom panel", LargeScreen, Scaled(300, 1499), {}, {300, 1449}},
        {"left of the bar stays", LargeScreen, Scaled(-50, 300), {}, {-50, 300}},
        {"no room below the panel: stacked above",
         LargeScreen,
         Scaled(300, 1400),
         {Scaled(300, 1449), Scaled(300, 1328)},
         {300, 1207}},
        {"second monitor's right edge", TwoMonitors, Window(2500, 300), {}, {2560 - Width, 300}},
        {"no monitors", {}, Scaled(5000, 300), {Scaled(5000, 300)}, {5000, 421}},
        {"no free place: stays", LargeScreen, {60, 0, 2500, 1570}, {Scaled(300, 300)}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeptApart(c.window, c.placed, c.monitors), c.expected) << c.name;
    }
}

} // namespace
