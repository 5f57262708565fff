// SPDX-License-Identifier: MIT
#include "Monitors.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using Coord = std::int64_t;

// Rect edges are summed as 64-bit values, so left + width cannot overflow on the way; this tells
// whether a result still has a place in 32 bits.
bool FitsInt32(Coord value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

Coord Right(const Rect& r) {
    return Coord{r.left} + r.width;
}

Coord Bottom(const Rect& r) {
    return Coord{r.top} + r.height;
}

Coord OverlapArea(const Rect& a, const Rect& b) {
    const Coord w = std::min(Right(a), Right(b)) - std::max(Coord{a.left}, Coord{b.left});
    // Either extent is negative when the rectangles lie apart on that axis. Both must be positive
    // before they are multiplied: gaps of 5 and 4 would otherwise give -5 * -4 = 20, an overlap
    // that is not there. Rectangles that only touch have an extent of 0 and do not overlap.
    const Coord h = std::min(Bottom(a), Bottom(b)) - std::max(Coord{a.top}, Coord{b.top});
    return w > 0 && h > 0 ? w * h : 0;
}

// How far apart two rectangles lie along one axis; 0 where they overlap on it.
Coord Gap(Coord aStart, Coord aEnd, Coord bStart, Coord bEnd) {
    // For spans 0..100 and 130..200 the candidates are 0, 30 and -200, which gives 30.
    return std::max<Coord>({0, bStart - aEnd, aStart - bEnd});
}

// The gaps can reach 2^33, so their squares are compared as long double to stay exact enough.
long double SquaredDistance(const Rect& a, const Rect& b) {
    const auto dx = static_cast<long double>(Gap(a.left, Right(a), b.left, Right(b)));
    const auto dy = static_cast<long double>(Gap(a.top, Bottom(a), b.top, Bottom(b)));
    return dx * dx + dy * dy;
}

// Moves the span start..start+length into area..area+areaLength as little as possible; a span
// longer than the area keeps its start on the area's.
Coord Within(Coord start, Coord length, Coord area, Coord areaLength) {
    // The lower bound is applied last, so it wins when both cannot hold. In an area 0..1000 a span
    // of 100 at 950 moves to 900; a span of 1200 gets -200 from the min and then 0 from the max.
    return std::max(area, std::min(start, area + areaLength - length));
}

// Measures from each side of the monitor to the window's opposite edge. On a monitor 0..1920 a
// window 100 wide passes from left = -90 (10 pixels remain) up to left = 1910.
bool LeftFitsMonitor(Coord left, Coord width, const Rect& monitor) {
    const Coord onLeft = left + width - monitor.left;
    const Coord onRight = Right(monitor) - left;
    return FitsInt32(left + width) && FitsInt32(onRight) && onLeft >= 10 && onRight >= 10;
}

// Takes no height, since only the top edge counts: on a monitor 0..1080 it may lie from -2 to
// 1070.
bool TopFitsMonitor(Coord top, const Rect& monitor) {
    const Coord onScreen = Bottom(monitor) - top;
    return FitsInt32(onScreen) && top >= Coord{monitor.top} - 2 && onScreen >= 10;
}

} // namespace

std::optional<std::size_t> MonitorOf(const Rect& window, std::span<const Monitor> monitors) {
    if (monitors.empty()) {
        return std::nullopt;
    }
    std::size_t best = 0;
    Coord bestArea = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Coord area = OverlapArea(window, monitors[i].screen);
        // The strict comparison keeps the earlier monitor on a tie and lets a monitor without
        // overlap leave bestArea at 0, which is how the fallback below is reached.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (bestArea > 0) {
        return best;
    }
    // Nothing overlapped, so best is still 0 and monitor 0 is the one to beat.
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        if (SquaredDistance(window, monitors[i].screen) <
            SquaredDistance(window, monitors[best].screen)) {
            best = i;
        }
    }
    return best;
}

bool PositionFitsSomeMonitor(Coord left, Coord top, Coord width,
                             std::span<const Monitor> monitors) {
    return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& m) {
        return LeftFitsMonitor(left, width, m.screen) && TopFitsMonitor(top, m.screen);
    });
}

bool LiesWhollyOnAMonitor(const Rect& window, std::span<const Monitor> monitors) {
    return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& m) {
        return window.left >= m.screen.left && window.top >= m.screen.top &&
               Right(window) <= Right(m.screen) && Bottom(window) <= Bottom(m.screen);
    });
}

Point WhollyOnItsMonitor(const Rect& window, std::span<const Monitor> monitors) {
    const std::optional<std::size_t> index = MonitorOf(window, monitors);
    if (!index) {
        return {window.left, window.top};
    }
    // The monitor is chosen by its whole rectangle but the window is moved into the work area, so
    // a window lying over a docked panel stays on that panel's monitor.
    const Rect& area = monitors[*index].workArea;
    // Within the work area, so the result fits an int.
    return {static_cast<int>(Within(window.left, window.width, area.left, area.width)),
            static_cast<int>(Within(window.top, window.height, area.top, area.height))};
}

Point StartInItsLine(const Rect& window, std::span<const Point> storedOthers,
                     std::span<const Rect> placedOthers) {
    // The nearest window stored before it in its column, and in its row.
    std::optional<std::size_t> above;
    std::optional<std::size_t> beside;
    // An index found here is used in placedOthers too, so the loop stops at the end of the shorter
    // span.
    for (std::size_t i = 0; i < storedOthers.size() && i < placedOthers.size(); ++i) {
        const Point& stored = storedOthers[i];
        // Neighbours are recognised by exact equality with stored coordinates, so window must
        // still carry its own stored position here, not an adjusted one.
        if (stored.x == window.left && stored.y < window.top &&
            (!above || stored.y > storedOthers[*above].y)) {
            above = i;
        }
        if (stored.y == window.top && stored.x < window.left &&
            (!beside || stored.x > storedOthers[*beside].x)) {
            beside = i;
        }
    }
    // Say two windows were stored at tops 0 and 40 and the first is now 60 high: 40 < 60, so the
    // second starts at 60. It takes the left edge from the placed window as well, which may itself
    // have moved. The column is tried before the row and wins when both apply.
    if (above && window.top < Bottom(placedOthers[*above])) {
        const Rect& before = placedOthers[*above];
        return {before.left, static_cast<int>(Bottom(before))};
    }
    if (beside && window.left < Right(placedOthers[*beside])) {
        const Rect& before = placedOthers[*beside];
        return {static_cast<int>(Right(before)), before.top};
    }
    return {window.left, window.top};
}

Point KeptApart(const Rect& window, std::span<const Rect> placed,
                std::span<const Monitor> monitors) {
    // The monitor is settled once, from the window's first position; every candidate place is
    // measured against this one even if it would lie mostly on another.
    const std::optional<std::size_t> index = MonitorOf(window, monitors);
    const auto fits = [&](Coord left, Coord top) {
        if (!index) {
            return true;
        }
        const Monitor& m = monitors[*index];
        // The limit counts from the screen's corner, not the work area's: with screen.left 0 and a
        // work area 1860 wide starting at 60, the right edge may reach 1860, not 1920.
        return left + window.width <= Coord{m.screen.left} + m.workArea.width &&
               top + window.height <= Coord{m.screen.top} + m.workArea.height;
    };
    Coord startLeft = window.left;
    Coord startTop = window.top;
    if (index) {
        const Monitor& m = monitors[*index];
        // Only ever moves the window left, and the next line only up; a window already within the
        // limits keeps its place.
        startLeft = std::min(startLeft, Coord{m.screen.left} + m.workArea.width - window.width);
        startTop = std::min(startTop, Coord{m.screen.top} + m.workArea.height - window.height);
    }
    // The places next to the earlier windows' edges, and the window's own; those that pass an edge
    // of the work area other than where the window already stood are no place for it.
    std::vector<Coord> lefts{startLeft};
    // Each left is later tried with each top, so n earlier windows give (2n + 1) squared places,
    // each tested against all n.
    std::vector<Coord> tops{startTop};
    for (const Rect& f : placed) {
        // Flush against either side of f: edges that touch have no overlap area, so apart accepts
        // these places.
        lefts.insert(lefts.end(), {Right(f), Coord{f.left} - window.width});
        tops.insert(tops.end(), {Bottom(f), Coord{f.top} - window.height});
    }
    const auto inWorkArea = [&](Coord left, Coord top) {
        if (!index) {
            return true;
        }
        const Rect& area = monitors[*index].workArea;
        // The start is exempt because it may already lie outside the work area, over a panel or
        // because the window is too large for it; refusing it would move a window that overlaps
        // nothing.
        return (left == startLeft || left >= area.left) && (top == startTop || top >= area.top);
    };
    const auto apart = [&](Coord left, Coord top) {
        const Rect moved{static_cast<int>(left), static_cast<int>(top), window.width,
                         window.height};
        return std::none_of(placed.begin(), placed.end(),
                            [&](const Rect& f) { return OverlapArea(moved, f) > 0; });
    };
    // The nearest such place; on a tie, down before up and right before left.
    std::optional<std::tuple<Coord, bool, bool>> bestKey;
    Point best{static_cast<int>(startLeft), static_cast<int>(startTop)};
    for (const Coord left : lefts) {
        for (const Coord top : tops) {
            // The range tests come first because apart narrows both coordinates to int.
            if (!FitsInt32(left) || !FitsInt32(top) || !fits(left, top) || !inWorkArea(left, top) ||
                !apart(left, top)) {
                continue;
            }
            // Tuples compare from the left and false sorts before true, so distance (horizontal
            // plus vertical) decides first, then not going up, then not going left. At distance
            // 40, left gives (40, false, true) and beats up with (40, true, false). A free start
            // has the smallest key of all, (0, false, false).
            const std::tuple<Coord, bool, bool> key{
                (left > startLeft ? left - startLeft : startLeft - left) +
                    (top > startTop ? top - startTop : startTop - top),
                top < startTop, left < startLeft};
            // Equal keys keep the place found first. Straight down and straight right can tie;
            // lefts begins with startLeft, so down is met first and wins.
            if (!bestKey || key < *bestKey) {
                bestKey = key;
                best = {static_cast<int>(left), static_cast<int>(top)};
            }
        }
    }
    return best;
}
