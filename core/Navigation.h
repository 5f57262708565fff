// SPDX-License-Identifier: MIT
#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Arrow-key navigation between button windows: the focus moves to the nearest visible window in
// the arrow's direction, comparing top-left corners only.

enum class ArrowKey { Left, Up, Right, Down };

// How far a candidate lies in the key's direction from the active window (along; the candidate is
// in that direction when along > 0) and its signed offset at right angles (across).
struct DirectionOffsets {
    std::int64_t along;
    std::int64_t across;
};

DirectionOffsets DirectionOffset(Point self, Point candidate, ArrowKey key);

// A window taking part in the choice: its registry index and top-left corner.
struct NavigationCandidate {
    std::size_t index;
    Point position;
};

// Of the best candidate so far and the next one (either may be absent), the one to keep: the
// smaller along wins, then the smaller absolute across; a candidate not in the key's direction
// never wins. When both lie in the direction and tie on along and on absolute across, neither is
// kept, so a later candidate can win even when it is farther away.
std::optional<NavigationCandidate> NearerWindow(Point self,
                                                const std::optional<NavigationCandidate>& best,
                                                const std::optional<NavigationCandidate>& candidate,
                                                ArrowKey key);

// A button window as navigation sees it.
struct NavigationWindow {
    Point position;
    bool visible;
};

// The index of the window to focus when `key` is pressed in the window at `selfIndex`, scanning
// the visible windows in registry order with `NearerWindow`; none when no window qualifies.
// Throws std::out_of_range when `selfIndex` is not an index of `windows`.
std::optional<std::size_t> FindNavigationTarget(std::size_t selfIndex,
                                                std::span<const NavigationWindow> windows,
                                                ArrowKey key);
