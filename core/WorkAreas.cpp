// SPDX-License-Identifier: MIT
#include "WorkAreas.h"

#include <algorithm>

namespace {

using Coord = std::int64_t;

// A rectangle by its edges, so that cuts stay exact whatever the values.
struct Edges {
    Coord left;
    Coord top;
    // Right and bottom are exclusive, one past the last pixel: left 1920 with width 1080 gives
    // right 3000.
    Coord right;
    Coord bottom;

    static Edges Of(const Rect& r) {
        // Widened to 64 bits before adding, so a position and size near the int limit cannot
        // overflow.
        return {r.left, r.top, Coord{r.left} + r.width, Coord{r.top} + r.height};
    }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

// Whether the closed range first..last of pixels meets the half-open range start..end.
bool Meets(Coord first, Coord last, Coord start, Coord end) {
    // The last pixel counts but the end does not: 0..1079 meets a monitor spanning 1079..2000, but
    // not one spanning 1080..2160.
    return first < end && last >= start;
}

} // namespace

std::optional<PanelStrut> StrutFromValues(std::span<const std::uint32_t> values,
                                          std::int64_t desktopWidth, std::int64_t desktopHeight) {
    if (values.size() == 12) {
        // Filled by position, so the order of PanelStrut's members must stay that of the property
        // values: four thicknesses, then a start and end for each edge.
        return PanelStrut{values[0], values[1], values[2], values[3], values[4],  values[5],
                          values[6], values[7], values[8], values[9], values[10], values[11]};
    }
    if (values.size() == 4) {
        // Ranges name their last pixel, so a desktop 1920 wide runs 0..1919. Left and right struts
        // get the vertical range, top and bottom the horizontal one.
        const Coord lastX = desktopWidth - 1;
        const Coord lastY = desktopHeight - 1;
        return PanelStrut{values[0], values[1], values[2], values[3], 0, lastY,
                          0,         lastY,     0,         lastX,     0, lastX};
    }
    return std::nullopt;
}

std::optional<Rect> DesktopWorkAreaFromValues(std::span<const std::uint32_t> workAreas,
                                              std::span<const std::uint32_t> currentDesktop) {
    const std::size_t desktop = currentDesktop.empty() ? 0 : currentDesktop.front();
    // The division drops an incomplete last group: 10 values hold two desktops, so index 2 is
    // refused. An empty list refuses index 0 too.
    if (desktop >= workAreas.size() / 4) {
        return std::nullopt;
    }
    const std::span<const std::uint32_t> area = workAreas.subspan(desktop * 4, 4);
    for (const std::uint32_t value : area) {
        if (value > static_cast<std::uint32_t>(INT32_MAX)) {
            return std::nullopt;
        }
    }
    return Rect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
}

Rect MonitorWorkArea(const Rect& monitor, std::int64_t desktopWidth, std::int64_t desktopHeight,
                     const std::optional<Rect>& desktopWorkArea,
                     std::span<const PanelStrut> struts) {
    const Edges whole = Edges::Of(monitor);
    // Cuts gather in area while the tests below compare with whole, so the order of the struts
    // does not change the result.
    Edges area = whole;
    // The desktop's one work area is the whole desktop less every panel, so a panel on one
    // monitor would shrink them all: where panels say what they reserve, they alone count.
    if (desktopWorkArea && struts.empty()) {
        const Edges desktop = Edges::Of(*desktopWorkArea);
        const Edges cut{std::max(area.left, desktop.left), std::max(area.top, desktop.top),
                        std::min(area.right, desktop.right), std::min(area.bottom, desktop.bottom)};
        if (!cut.IsEmpty()) {
            area = cut;
        }
    }
    for (const PanelStrut& s : struts) {
        const Coord leftEdge = s.left;
        // With two monitors 1920 wide side by side, a left strut of 1960 cuts the second one to
        // start at 1960. For the first, 1960 is not below its right edge 1920, so it stays uncut.
        if (s.left > 0 && leftEdge > whole.left && leftEdge < whole.right &&
            Meets(s.leftStartY, s.leftEndY, whole.top, whole.bottom)) {
            area.left = std::max(area.left, leftEdge);
        }
        // Right struts are measured back from the desktop's far edge: 40 on a desktop 3840 wide
        // puts the edge at 3800.
        const Coord rightEdge = desktopWidth - s.right;
        if (s.right > 0 && rightEdge > whole.left && rightEdge < whole.right &&
            Meets(s.rightStartY, s.rightEndY, whole.top, whole.bottom)) {
            area.right = std::min(area.right, rightEdge);
        }
        const Coord topEdge = s.top;
        if (s.top > 0 && topEdge > whole.top && topEdge < whole.bottom &&
            Meets(s.topStartX, s.topEndX, whole.left, whole.right)) {
            area.top = std::max(area.top, topEdge);
        }
        const Coord bottomEdge = desktopHeight - s.bottom;
        if (s.bottom > 0 && bottomEdge > whole.top && bottomEdge < whole.bottom &&
            Meets(s.bottomStartX, s.bottomEndX, whole.left, whole.right)) {
            // Struts on one edge do not add up; the deepest wins. On a height of 1080, 30 and 50
            // leave the bottom at 1030, not 1000.
            area.bottom = std::min(area.bottom, bottomEdge);
        }
    }
    // Cuts from opposite sides can cross: left 1200 and right 1000 on a single monitor 1920 wide
    // give edges 1200 and 920. The whole monitor is returned then, rather than a negative size.
    if (area.IsEmpty()) {
        return monitor;
    }
    // Every edge lies within the monitor's, so the sizes fit an int.
    return {static_cast<int>(area.left), static_cast<int>(area.top),
            static_cast<int>(area.right - area.left), static_cast<int>(area.bottom - area.top)};
}
