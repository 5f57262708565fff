// SPDX-License-Identifier: MIT
#include "ColorSchemes.h"

#include <gtest/gtest.h>

// Pins how a scheme entry yields its red, green and blue values, and which colour codes are
// accepted before one is used to pick a scheme.
TEST(ColorSchemes, ChannelsComeFromBbggrr) {
    const SchemeColor mainZero = ColorSchemes[0].mainBackground;
    // In hex the three values are 71, 6F and 64, so a bbggrr number for them reads 646F71, with
    // red in the lowest byte.
    EXPECT_EQ(mainZero.Red(), 113);
    EXPECT_EQ(mainZero.Green(), 111);
    EXPECT_EQ(mainZero.Blue(), 100);
    const SchemeColor titleThree = ColorSchemes[3].titleWithFile;
    EXPECT_EQ(titleThree.Red(), 192);
    EXPECT_EQ(titleThree.Green(), 255);
    EXPECT_EQ(titleThree.Blue(), 255);
}

// Code 4 is kept and 5 is not. A code past either end becomes 0 instead of being clamped to the
// nearest valid one.
TEST(ColorSchemes, OutOfRangeCodesFallBackToZero) {
    const struct {
        int code;
        int normalized;
    } cases[] = {{0, 0}, {4, 4}, {5, 0}, {-1, 0}, {2147483647, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeColorCode(c.code), c.normalized) << c.code;
    }
}
