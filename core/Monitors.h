// SPDX-License-Identifier: MIT
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <optional>
#include <span>

// One monitor of the desktop: its whole rectangle and its work area (the rectangle less the
// panels docked on it), in screen pixels.
struct Monitor {
    Rect screen;
    Rect workArea;

    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// The monitor a window is on: the one that holds the largest part of it, the earlier on a tie;
// a window on no monitor is on the nearest one. None when there are no monitors.
std::optional<std::size_t> MonitorOf(const Rect& window, std::span<const Monitor> monitors);

// Start-up test of a stored position: whether a window of the given width at left, top passes
// both tests on the whole rectangle of one monitor. The left edge must keep at least 10 pixels
// of the window on the monitor horizontally; the top edge may lie 2 pixels above the monitor and
// must keep at least 10 pixels below it on the monitor. Sums that leave the 32-bit range fail.
bool PositionFitsSomeMonitor(std::int64_t left, std::int64_t top, std::int64_t width,
                             std::span<const Monitor> monitors);

// Whether the window lies wholly on the whole rectangle of some monitor.
bool LiesWhollyOnAMonitor(const Rect& window, std::span<const Monitor> monitors);

// The nearest position at which the window lies wholly in the work area of the monitor it is
// on; a window larger than that work area keeps its left or top edge on the work area's.
// The window's own position when there are no monitors.
Point WhollyOnItsMonitor(const Rect& window, std::span<const Monitor> monitors);

// Where a window loaded at start-up starts before it is kept apart (KeptApart), on a desktop
// whose scale may differ from the one its layout was stored at: a window stored in a column after
// another (the same Left, further down) never starts above that one's new bottom edge, and one
// stored in a row after another (the same Top, further right) never left of its new right edge;
// there it starts right after that window, in line with it. So a column or row stored at a
// smaller scale comes back whole, however long, where the nearest free place would take its last
// windows out of it. `storedOthers` are the other windows' stored positions, `placedOthers`
// where they stand now, in the same order; any other window starts where it was stored.
Point StartInItsLine(const Rect& window, std::span<const Point> storedOthers,
                     std::span<const Rect> placedOthers);

// Where a window loaded at start-up goes on a desktop whose scale may differ from the one its
// position was stored at, so that it lies apart from the windows placed before it and its right
// and bottom edges stay on its monitor, as far as a window snaps (the monitor's left and top edges
// plus the work area's width and height): a window grown by a larger scale first moves left or up
// within those edges; then, if it overlaps an earlier window, it takes the nearest place beside an
// earlier window's edge that overlaps none and stays within the work area (on a tie, down before
// up and right before left). Where no such place is found it stays at the first position.
Point KeptApart(const Rect& window, std::span<const Rect> placed,
                std::span<const Monitor> monitors);
