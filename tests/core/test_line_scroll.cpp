// SPDX-License-Identifier: MIT
#include "LineScroll.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Checks the mapping between 64-bit line numbers and the int positions of a scroll bar, in both
// directions. While the last line's number fits in an int, line and position are equal; beyond
// that, neighbouring lines share a position and the two ends must still meet exactly.
constexpr std::uint64_t IntRange = std::numeric_limits<int>::max();

TEST(LineScroll, OnePositionALineUpToTheRangeOfInt) {
    // IntRange + 1 lines are numbered 0 to IntRange, so this is the largest count with a position
    // for each line. No lines at all behave like one.
    for (const std::uint64_t count :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{500}, IntRange + 1}) {
        const LineScroll scroll(count);
        EXPECT_EQ(static_cast<std::uint64_t>(scroll.Maximum()), count > 0 ? count - 1 : 0);
        for (const std::uint64_t line : {std::uint64_t{0}, count / 2, count > 0 ? count - 1 : 0}) {
            EXPECT_EQ(static_cast<std::uint64_t>(scroll.PositionOfLine(line)), line) << count;
            EXPECT_EQ(scroll.LineAtPosition(static_cast<int>(line)), line) << count;
        }
    }
}

// Files of more lines than an int counts: the bar still runs from the first line to the last,
// and no line lies further than one position's share from a position.
TEST(LineScroll, PositionsSpreadOverMoreLinesThanAnIntCounts) {
    for (const std::uint64_t count :
         {IntRange + 2, std::uint64_t{1} << 32, std::uint64_t{1} << 40, std::uint64_t{1} << 62}) {
        const LineScroll scroll(count);
        const std::uint64_t last = count - 1;
        ASSERT_EQ(scroll.Maximum(), std::numeric_limits<int>::max()) << count;
        EXPECT_EQ(scroll.LineAtPosition(0), 0u) << count;
        EXPECT_EQ(scroll.LineAtPosition(scroll.Maximum()), last) << count;
        EXPECT_EQ(scroll.PositionOfLine(last), scroll.Maximum()) << count;
        EXPECT_EQ(scroll.PositionOfLine(0), 0) << count;
        // The lines per position, rounded up: 2^32 lines have last = 2 * IntRange + 1, which gives
        // 3. The sum stays below 2^63 even for the largest count.
        const std::uint64_t share = (last + IntRange - 1) / IntRange;
        // The list stops at Maximum() - 1 because the loop also asks for the position after each.
        const std::vector<int> positions = {0,
                                            1,
                                            2,
                                            1 << 20,
                                            1 << 30,
                                            scroll.Maximum() / 3,
                                            scroll.Maximum() - 2,
                                            scroll.Maximum() - 1};
        for (const int position : positions) {
            const std::uint64_t line = scroll.LineAtPosition(position);
            const std::uint64_t next = scroll.LineAtPosition(position + 1);
            EXPECT_EQ(scroll.PositionOfLine(line), position) << count << " at " << position;
            // Each step of the bar must move by at least one line.
            EXPECT_LT(line, next) << count << " at " << position;
            EXPECT_LE(next - line, share) << count << " at " << position;
            // The lines between two positions show at the first of them.
            EXPECT_EQ(scroll.PositionOfLine(next - 1), position) << count << " at " << position;
        }
    }
}

TEST(LineScroll, LinesAndPositionsOutsideAreHeldToTheEnds) {
    const LineScroll scroll(std::uint64_t{1} << 40);
    EXPECT_EQ(scroll.PositionOfLine(std::uint64_t{1} << 50), scroll.Maximum());
    EXPECT_EQ(scroll.LineAtPosition(-5), 0u);
}

} // namespace
