// SPDX-License-Identifier: MIT
#pragma once

#include "Geometry.h"
#include "Monitors.h"

#include <cstddef>
#include <span>
#include <vector>

// Edge snapping of button windows: after a move, a window jumps onto the work area's edges and
// onto the edges of the other button windows that lie within 7 pixels.
//
// `windows` holds the outer rectangles of all button windows in registry order, hidden ones
// included, with the moved window at `selfIndex` (its current position and size). `monitors`
// holds the desktop's monitors; the work area is that of the monitor the window is on at each
// run of the rule (`MonitorOf`), and without monitors only the other windows attract. The right
// and bottom tests compare the window's right and bottom edges with the monitor's left and top
// edges plus the work area's width and height, not with the work area's right and bottom edges:
// on a monitor at the desktop's origin, with the work area's width and height themselves.
// Both functions throw std::out_of_range when `selfIndex` is not an index of `windows`.

// One window-moved message: the rule run from the window's current position, where each move the
// rule makes runs the whole rule again from the new position, to its end, before the interrupted
// run goes on from wherever the nested run left the window.
//
// Two rules less than 8 pixels apart (say a work-area edge and a neighbour's edge 5 pixels apart)
// would pull the window back and forth for ever, so each position is run at most once per
// message: a move back onto a position whose run is still open does not start another, and a move
// onto a position whose run has finished takes that run's outcome. The window then keeps the
// position the latest step gave it: for such a pair, the edge of the step that comes later (a
// neighbour's over the work area's, a later neighbour's over an earlier one's).
Point RunSnapRule(std::size_t selfIndex, std::span<const Rect> windows,
                  const std::vector<Monitor>& monitors);

// Where the window settles: `RunSnapRule` applied again to each position it returns, as the move
// to that position would echo, until a position comes back; the window stays there. Usually that
// is a position the rule leaves alone; when crowded edges make the rule send the window round a
// cycle of positions instead, it is the first position of the cycle the walk comes back to.
//
// The result is a fixed point: called again with the window at the result, the walk comes back
// to the result first and returns it, so the caller can move the window there once and apply the
// rule to the move event that follows without looping.
Point SnapPosition(std::size_t selfIndex, std::span<const Rect> windows,
                   const std::vector<Monitor>& monitors);
