// SPDX-License-Identifier: MIT
#pragma once

// A window's outer rectangle or a work area, in screen pixels.
struct Rect {
    int left;
    int top;
    int width;
    int height;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A window's top-left corner, in screen pixels.
struct Point {
    int x;
    int y;

    friend bool operator==(const Point&, const Point&) = default;
};
