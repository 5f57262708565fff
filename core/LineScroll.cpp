// SPDX-License-Identifier: MIT
#include "LineScroll.h"

#include <algorithm>
#include <limits>

namespace {

// The products of a line and a position need 95 bits.
__extension__ using Wide = unsigned __int128;

constexpr int LastPosition = std::numeric_limits<int>::max();

} // namespace

LineScroll::LineScroll(std::uint64_t lineCount)
    : lastLine_(lineCount > 0 ? lineCount - 1 : 0),
      maximum_(static_cast<int>(std::min<std::uint64_t>(lastLine_, LastPosition))) {}

int LineScroll::PositionOfLine(std::uint64_t line) const {
    line = std::min(line, lastLine_);
    if (lastLine_ <= static_cast<std::uint64_t>(maximum_)) {
        return static_cast<int>(line);
    }
    return static_cast<int>(Wide{line} * static_cast<unsigned>(maximum_) / lastLine_);
}

std::uint64_t LineScroll::LineAtPosition(int position) const {
    const auto at = static_cast<std::uint64_t>(std::clamp(position, 0, maximum_));
    if (lastLine_ <= static_cast<std::uint64_t>(maximum_)) {
        return at;
    }
    // Rounded up, so that the line's own position is this one and not the one before.
    const Wide maximum = static_cast<unsigned>(maximum_);
    return static_cast<std::uint64_t>((Wide{at} * lastLine_ + maximum - 1) / maximum);
}
