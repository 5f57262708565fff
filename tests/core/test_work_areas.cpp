// SPDX-License-Identifier: MIT
#include "WorkAreas.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// A 2560 x 800 desktop of two 1280 x 800 monitors side by side, seam at x = 1280.
constexpr Rect LeftMonitor{0, 0, 1280, 800};
constexpr Rect RightMonitor{1280, 0, 1280, 800};
constexpr int Width = 2560;
constexpr int Height = 800;

// The width is counted from the desktop's left edge, and both ends are inclusive pixel rows: 0 to
// 799 spans a monitor 800 px high. Members not named here keep their defaults.
PanelStrut LeftStrut(std::int64_t width, std::int64_t firstY, std::int64_t lastY) {
    return {.left = width, .leftStartY = firstY, .leftEndY = lastY};
}

// The height is counted up from the desktop's bottom edge, not the monitor's. On the 1000 px
// desktop, 30 takes rows 970 to 999, which leaves the monitor at y = 200 a height of 770.
PanelStrut BottomStrut(std::int64_t height, std::int64_t firstX, std::int64_t lastX) {
    return {.bottom = height, .bottomStartX = firstX, .bottomEndX = lastX};
}

// The width is counted back from the desktop's right edge: 40 out of 2560 leaves x = 2520 as the
// limit, so the right monitor keeps 2520 - 1280 = 1240 px.
PanelStrut RightStrut(std::int64_t width, std::int64_t firstY, std::int64_t lastY) {
    return {.right = width, .rightStartY = firstY, .rightEndY = lastY};
}

TEST(MonitorWorkArea, EachMonitorLessWhatReachesIntoIt) {
    struct Case {
        const char* name;
        Rect monitor;
        // Varies by case because bottom struts are measured from this height; the desktop's width
        // is the same throughout.
        int desktopHeight;
        std::optional<Rect> desktopWorkArea;
        std::vector<PanelStrut> struts;
        // The monitor itself is expected both when nothing reaches into it and when the cuts would
        // leave no area at all.
        Rect expected;
    };
    // The window manager's margins of 60 px left and 30 px bottom, over the whole desktop.
    constexpr Rect Margins{60, 0, 2500, 770};
    // Margins runs from x = 60 to 2560, so the left monitor keeps 60 to 1280, which is 1220 px. A
    // left strut of 1340 takes 1340 - 1280 = 60 px from the right monitor; it would swallow the
    // left one whole, so that one stays uncut. Left 1000 with right 2000 puts the limits at 1000
    // and 2560 - 2000 = 560, which again gives back the full monitor.
    const Case cases[] = {
        {"margins: left monitor", LeftMonitor, Height, Margins, {}, {60, 0, 1220, 770}},
        {"margins: right monitor", RightMonitor, Height, Margins, {}, {1280, 0, 1280, 770}},
        {"single monitor: the desktop's work area",
         {0, 0, 1280, 800},
         Height,
         Rect{60, 0, 1220, 770},
         {},
         {60, 0, 1220, 770}},
        {"no desktop work area, no panels", RightMonitor, Height, std::nullopt, {}, RightMonitor},
        {"left panel: its monitor",
         LeftMonitor,
         Height,
         std::nullopt,
         {LeftStrut(60, 0, 799)},
         {60, 0, 1220, 800}},
        {"left panel: the other monitor",
         RightMonitor,
         Height,
         std::nullopt,
         {LeftStrut(60, 0, 799)},
         RightMonitor},
        // A panel on the right monitor's left edge reserves 1340 px from the desktop's left.
        {"panel at the seam: its monitor",
         RightMonitor,
         Height,
         std::nullopt,
         {LeftStrut(1340, 0, 799)},
         {1340, 0, 1220, 800}},
        {"panel at the seam: the monitor it covers",
         LeftMonitor,
         Height,
         std::nullopt,
         {LeftStrut(1340, 0, 799)},
         LeftMonitor},
        {"bottom panel on the left only: left",
         LeftMonitor,
         Height,
         std::nullopt,
         {BottomStrut(30, 0, 1279)},
         {0, 0, 1280, 770}},
        {"bottom panel on the left only: right",
         RightMonitor,
         Height,
         std::nullopt,
         {BottomStrut(30, 0, 1279)},
         RightMonitor},
        {"bottom panel starting at the seam: left",
         LeftMonitor,
         Height,
         std::nullopt,
         {BottomStrut(30, 1280, 2559)},
         LeftMonitor},
        {"right panel",
         RightMonitor,
         Height,
         std::nullopt,
         {RightStrut(40, 100, 300)},
         {1280, 0, 1240, 800}},
        // The right monitor 200 px lower: the desktop is 1000 px high.
        {"lower monitor's bottom panel",
         {1280, 200, 1280, 800},
         1000,
         std::nullopt,
         {BottomStrut(30, 1280, 2559)},
         {1280, 200, 1280, 770}},
        {"lower monitor's panel, upper monitor",
         LeftMonitor,
         1000,
         std::nullopt,
         {BottomStrut(30, 1280, 2559)},
         LeftMonitor},
        {"strut range misses the monitor",
         LeftMonitor,
         Height,
         std::nullopt,
         {LeftStrut(60, 800, 900)},
         LeftMonitor},
        // The desktop's work area, as window managers publish it beside the panels' struts,
        // is the whole desktop less every panel: only the struts say which monitor they take.
        {"top panel on the right only: left monitor",
         LeftMonitor,
         Height,
         Rect{0, 30, 2560, 770},
         {{.top = 30, .topStartX = 1280, .topEndX = 2559}},
         LeftMonitor},
        {"top panel on the right only: right monitor",
         RightMonitor,
         Height,
         Rect{0, 30, 2560, 770},
         {{.top = 30, .topStartX = 1280, .topEndX = 2559}},
         {1280, 30, 1280, 770}},
        {"bottom panel on the left only, with the desktop's work area: right",
         RightMonitor,
         Height,
         Rect{0, 0, 2560, 770},
         {BottomStrut(30, 0, 1279)},
         RightMonitor},
        {"desktop work area missing the monitor",
         RightMonitor,
         Height,
         Rect{0, 0, 100, 100},
         {},
         RightMonitor},
        {"panels that leave nothing",
         LeftMonitor,
         Height,
         std::nullopt,
         {LeftStrut(1000, 0, 799), RightStrut(2000, 0, 799)},
         LeftMonitor},
        {"thickness past the int range",
         LeftMonitor,
         Height,
         std::nullopt,
         {LeftStrut(UINT32_MAX, 0, UINT32_MAX), BottomStrut(UINT32_MAX, 0, UINT32_MAX)},
         LeftMonitor},
    };
    // Where a case has both a desktop area and struts, the struts decide: the area {0, 30, 2560,
    // 770} would take 30 px from both monitors, but the top strut covers columns 1280 to 2559
    // only, so the left monitor stays 800 px high.
    for (const Case& c : cases) {
        EXPECT_EQ(MonitorWorkArea(c.monitor, Width, c.desktopHeight, c.desktopWorkArea, c.struts),
                  c.expected)
            << c.name;
    }
}

TEST(StrutFromValues, PartialWholeOrNone) {
    // Twelve values: the left, right, top and bottom thicknesses, then a start and an end for each
    // edge in the same order. Here left is 60 over rows 0 to 799 and bottom is 30 over columns 0
    // to 1279.
    const std::vector<std::uint32_t> partial = {60, 0, 0, 30, 0, 799, 0, 0, 0, 0, 0, 1279};
    const std::optional<PanelStrut> fromPartial = StrutFromValues(partial, Width, Height);
    ASSERT_TRUE(fromPartial);
    EXPECT_EQ(fromPartial->left, 60);
    EXPECT_EQ(fromPartial->bottom, 30);
    EXPECT_EQ(fromPartial->bottomEndX, 1279);
    // The pointer and the 1 pass a single strut as the list. Its bottom range ends at 1279, one
    // column short of the right monitor.
    EXPECT_EQ(MonitorWorkArea(RightMonitor, Width, Height, std::nullopt, {&*fromPartial, 1}),
              RightMonitor);

    // The older form covers each edge whole: the bottom panel reaches the right monitor too.
    const std::vector<std::uint32_t> whole = {60, 0, 0, 30};
    const std::optional<PanelStrut> fromWhole = StrutFromValues(whole, Width, Height);
    ASSERT_TRUE(fromWhole);
    EXPECT_EQ(MonitorWorkArea(RightMonitor, Width, Height, std::nullopt, {&*fromWhole, 1}),
              (Rect{1280, 0, 1280, 770}));

    // The counts just beside the two valid lengths, 4 and 12, and an empty list must give no strut
    // rather than a partly filled one.
    for (const std::size_t count : {0U, 1U, 3U, 5U, 11U, 13U}) {
        const std::vector<std::uint32_t> odd(count, 30);
        EXPECT_FALSE(StrutFromValues(odd, Width, Height)) << count << " values";
    }
}

// A window manager with several desktops publishes one work area for each; the one shown counts.
TEST(DesktopWorkAreaFromValues, TheCurrentDesktopsArea) {
    // Four numbers for each desktop, end to end: desktop n starts at index 4 * n, so desktop 1 has
    // indexes 4 to 7. Desktop 3 would start at 12, past the last number, and gets no area.
    const std::vector<std::uint32_t> areas = {0, 0, 1280, 800, 60, 0, 1220, 770, 0, 30, 1280, 770};
    struct Case {
        const char* name;
        // A list, so that a case can leave the current desktop out; desktop 0 is then expected.
        std::vector<std::uint32_t> current;
        std::optional<Rect> expected;
    };
    const Case cases[] = {
        {"the first desktop", {0}, Rect{0, 0, 1280, 800}},
        {"the second desktop", {1}, Rect{60, 0, 1220, 770}},
        {"the third desktop", {2}, Rect{0, 30, 1280, 770}},
        {"no current desktop: the first", {}, Rect{0, 0, 1280, 800}},
        {"a desktop without an area", {3}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopWorkAreaFromValues(areas, c.current), c.expected) << c.name;
    }
    // 0x80000000 is 2147483648, one more than a 32-bit int holds, so the width must be refused and
    // not wrap to a negative number.
    const std::vector<std::uint32_t> beyondInt = {0, 0, 0x80000000U, 800};
    EXPECT_EQ(DesktopWorkAreaFromValues(beyondInt, {}), std::nullopt);
    EXPECT_EQ(DesktopWorkAreaFromValues({}, {}), std::nullopt);
}

} // namespace
