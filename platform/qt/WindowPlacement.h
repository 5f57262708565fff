// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Whether a shown window is mapped and Qt knows where the window manager put it and the frame it
// gave it: on X11 Qt learns both only after the window is exposed, and reports an interim place
// before. Without X11 an exposed window is placed.
bool PlacedByWindowSystem(const QWidget* window);

// Whether a mouse button is held down anywhere on the screen, as during a drag of a window by its
// caption, which the window manager carries out.
bool PointerButtonHeld();
