// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

// Asks the window manager for the frame it will give a window not mapped yet, so that the
// window's outer size is known before it is shown: where its stored place fits depends on it, and
// the windows shown with it are placed against it. Calls `then` once the widget knows the frame,
// after `waitMs` at most (a window manager may never answer), and at once where no window manager
// gives such estimates; never once the window is gone. Where it asks, it creates the native window,
// which makes the toolkit place the window by its client area.
void WhenFrameEstimated(QWidget* window, int waitMs, std::function<void()> then);
