// SPDX-License-Identifier: MIT
#include "Navigation.h"

#include <stdexcept>

namespace {

// Chooses the window an arrow key leads to by turning positions into a distance along the key's
// direction and an offset across it. FindNavigationTarget runs through the visible windows and
// lets NearerWindow keep one candidate at a time; NearerWindow relies on DirectionOffset for both
// who is ahead and who is nearer. Only the current best is carried along, so the order of the
// windows can affect the result.
std::int64_t Magnitude(std::int64_t value) {
    return value < 0 ? -value : value;
}

} // namespace

DirectionOffsets DirectionOffset(Point self, Point candidate, ArrowKey key) {
    // Widened before subtracting, as the difference of two ints may not fit an int. With self at
    // (0, 0), a candidate at (30, -50) and Up, the result is along 50, across 30.
    const std::int64_t dx = std::int64_t{candidate.x} - self.x;
    const std::int64_t dy = std::int64_t{candidate.y} - self.y;
    switch (key) {
    case ArrowKey::Down:
        return {dy, dx};
    case ArrowKey::Up:
        return {-dy, dx};
    case ArrowKey::Right:
        return {dx, dy};
    case ArrowKey::Left:
        return {-dx, dy};
    }
    return {0, 0};
}

std::optional<NavigationCandidate> NearerWindow(Point self,
                                                const std::optional<NavigationCandidate>& best,
                                                const std::optional<NavigationCandidate>& candidate,
                                                ArrowKey key) {
    const auto ahead = [&](const std::optional<NavigationCandidate>& window) {
        return window && DirectionOffset(self, window->position, key).along > 0;
    };
    if (ahead(best) && ahead(candidate)) {
        const DirectionOffsets a = DirectionOffset(self, best->position, key);
        const DirectionOffsets c = DirectionOffset(self, candidate->position, key);
        if (a.along != c.along) {
            return a.along < c.along ? best : candidate;
        }
        if (Magnitude(a.across) != Magnitude(c.across)) {
            return Magnitude(a.across) < Magnitude(c.across) ? best : candidate;
        }
        // Windows at along 50 with across 20 and -20 cancel out here; a third at along 200,
        // scanned later, then meets an empty best and is chosen.
        return std::nullopt;
    }
    if (ahead(best)) {
        return best;
    }
    if (ahead(candidate)) {
        return candidate;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindNavigationTarget(std::size_t selfIndex,
                                                std::span<const NavigationWindow> windows,
                                                ArrowKey key) {
    if (selfIndex >= windows.size()) {
        throw std::out_of_range("FindNavigationTarget: window index out of range");
    }
    const Point self = windows[selfIndex].position;
    std::optional<NavigationCandidate> best;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].visible) {
            // The active window needs no exclusion: its own along is 0, which does not count as
            // ahead.
            best = NearerWindow(self, best, NavigationCandidate{i, windows[i].position}, key);
        }
    }
    if (best) {
        return best->index;
    }
    return std::nullopt;
}
