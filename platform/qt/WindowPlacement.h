// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Waits (a bounded time) until Qt knows where the window manager put a just-mapped window and
// the frame it gave it: on X11 Qt learns both only after the window is exposed, and reports an
// interim place before.
void WaitUntilPlaced(QWidget* window);

// Whether a mouse button is held down anywhere on the screen, as during a drag of a window by its
// caption, which the window manager carries out.
bool PointerButtonHeld();
