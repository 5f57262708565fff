// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The positions of a scroll bar over a log's lines. A scroll bar counts in int: up to that many
// lines each line is one position; beyond, the positions are spread over the lines, so that the
// bar's ends stay the first and the last line and each position shows the first line it covers.
class LineScroll {
public:
    explicit LineScroll(std::uint64_t lineCount);

    // The bar's last position (its first is 0).
    int Maximum() const { return maximum_; }
    // The position that shows the line.
    int PositionOfLine(std::uint64_t line) const;
    // The first line shown at the position; PositionOfLine gives the position back.
    std::uint64_t LineAtPosition(int position) const;

private:
    std::uint64_t lastLine_ = 0;
    int maximum_ = 0;
};
