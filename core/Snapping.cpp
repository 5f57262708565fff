// SPDX-License-Identifier: MIT
#include "Snapping.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// 64 bits, so that edge sums such as left + width never overflow whatever the rectangles hold.
using Coord = std::int64_t;

struct Position {
    Coord left;
    Coord top;

    friend auto operator<=>(const Position&, const Position&) = default;
};

bool WithinSnapDistance(Coord a, Coord b) {
    const Coord d = a - b;
    return d > -8 && d < 8;
}

int ToScreenCoordinate(Coord value) {
    // Snapping moves a coordinate by at most 7 pixels a step, so only rectangles at the very ends
    // of the int range can give a value outside it.
    return static_cast<int>(
        std::clamp<Coord>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

const Rect& SelfOf(std::size_t selfIndex, std::span<const Rect> windows) {
    if (selfIndex >= windows.size()) {
        throw std::out_of_range("snapping: window index out of range");
    }
    return windows[selfIndex];
}

// The rule of one window-moved message with its nested re-runs.
class SnapRuleRun {
public:
    SnapRuleRun(std::size_t selfIndex, std::span<const Rect> windows,
                const std::vector<Monitor>& monitors)
        : selfIndex_(selfIndex), windows_(windows), monitors_(monitors),
          width_(SelfOf(selfIndex, windows).width), height_(SelfOf(selfIndex, windows).height) {}

    Position From(Position start) {
        position_ = start;
        Run(start);
        return position_;
    }

private:
    void Run(Position start) {
        open_.push_back(start);
        if (const std::optional<std::size_t> monitor = MonitorOf(Self(), monitors_)) {
            SnapToWorkArea(monitors_[*monitor]);
        }
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            if (i != selfIndex_) {
                SnapToNeighbour(windows_[i]);
            }
        }
        open_.pop_back();
        finished_.emplace(start, position_);
    }

    // The window's rectangle at its current position, clamped into the int range as results are.
    Rect Self() const {
        return {ToScreenCoordinate(position_.left), ToScreenCoordinate(position_.top),
                static_cast<int>(width_), static_cast<int>(height_)};
    }

    void SnapToWorkArea(const Monitor& monitor) {
        const Rect& area = monitor.workArea;
        const Coord right = Coord{monitor.screen.left} + area.width;
        const Coord bottom = Coord{monitor.screen.top} + area.height;
        if (WithinSnapDistance(position_.left, area.left)) {
            MoveLeft(area.left);
        }
        if (WithinSnapDistance(right, position_.left + width_)) {
            MoveLeft(right - width_);
        }
        if (WithinSnapDistance(position_.top, area.top)) {
            MoveTop(area.top);
        }
        if (WithinSnapDistance(bottom, position_.top + height_)) {
            MoveTop(bottom - height_);
        }
    }

    void SnapToNeighbour(const Rect& f) {
        const Coord fLeft = f.left;
        const Coord fTop = f.top;
        const Coord fRight = fLeft + f.width;
        const Coord fBottom = fTop + f.height;
        if (WithinSnapDistance(position_.left, fLeft)) {
            if (WithinSnapDistance(position_.top, fBottom)) {
                MoveTop(fBottom);
                MoveLeft(fLeft);
            } else if (WithinSnapDistance(position_.top + height_, fTop)) {
                MoveTop(fTop - height_);
                MoveLeft(fLeft);
            }
        }
        if (WithinSnapDistance(position_.top, fTop)) {
            if (WithinSnapDistance(position_.left + width_, fLeft)) {
                MoveTop(fTop);
                MoveLeft(fLeft - width_);
            } else if (WithinSnapDistance(position_.left, fRight)) {
                MoveTop(fTop);
                MoveLeft(fRight);
            }
        }
    }

    void MoveLeft(Coord left) { MoveTo({left, position_.top}); }
    void MoveTop(Coord top) { MoveTo({position_.left, top}); }

    void MoveTo(Position target) {
        if (target == position_) {
            return;
        }
        position_ = target;
        // Each position runs at most once, which bounds the runs by the positions the edges allow:
        // re-running one still open would only repeat the oscillation that led back to it, and a
        // finished one would make the same moves again.
        if (std::find(open_.begin(), open_.end(), target) != open_.end()) {
            return;
        }
        if (const auto done = finished_.find(target); done != finished_.end()) {
            position_ = done->second;
            return;
        }
        Run(target);
    }

    std::size_t selfIndex_;
    std::span<const Rect> windows_;
    const std::vector<Monitor>& monitors_;
    Coord width_;
    Coord height_;
    Position position_{};
    std::vector<Position> open_;
    std::map<Position, Position> finished_;
};

Position StartOf(std::size_t selfIndex, std::span<const Rect> windows) {
    const Rect& self = SelfOf(selfIndex, windows);
    return {self.left, self.top};
}

Point ToPoint(Position position) {
    return {ToScreenCoordinate(position.left), ToScreenCoordinate(position.top)};
}

} // namespace

Point RunSnapRule(std::size_t selfIndex, std::span<const Rect> windows,
                  const std::vector<Monitor>& monitors) {
    const Position start = StartOf(selfIndex, windows);
    return ToPoint(SnapRuleRun(selfIndex, windows, monitors).From(start));
}

Point SnapPosition(std::size_t selfIndex, std::span<const Rect> windows,
                   const std::vector<Monitor>& monitors) {
    // Every position the rule gives has coordinates taken from the edges or the start, so this
    // walk reaches a position it has seen within a bounded number of steps.
    std::vector<Position> visited{StartOf(selfIndex, windows)};
    for (;;) {
        const Position next = SnapRuleRun(selfIndex, windows, monitors).From(visited.back());
        if (std::find(visited.begin(), visited.end(), next) != visited.end()) {
            return ToPoint(next);
        }
        visited.push_back(next);
    }
}
