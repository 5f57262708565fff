// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

// A top-level window's place in the window system's own pixels. At a scale other than 1 the
// toolkit divides each position, size and frame margin by the scale and rounds it, so edges worked
// out from its values miss each other by a pixel or two and a position saved and loaded again
// creeps; there the window system's own values and moves are used. At scale 1 these are the
// toolkit's values and moves, unchanged.

// Whether the desktop is scaled: the toolkit's pixels are not the window system's.
bool DesktopScaled();

// Whether the window manager has framed the window, with a frame or with none (so its outer size
// is known).
bool IsFramed(const QWidget* window);

// The client area.
QRect DeviceGeometry(const QWidget* window);

// The frame the window manager put around the window; null while it has none.
QMargins DeviceFrameMargins(const QWidget* window);

// The outer rectangle, frame included; a window the window manager has not framed yet is given
// `frameIfNone`, the frame it will have, around its client area.
QRect DeviceOuterRect(const QWidget* window, const QMargins& frameIfNone);

// Moves the window so that its outer top-left corner lands on `position`, with `frameIfNone` as
// above. The answer is false where the place does not hold until the window is shown and framed:
// on a scaled desktop, where showing a window applies the toolkit's rounded geometry again (and
// where neither the window's frame nor the one it will have is known, the window only goes as
// near as the toolkit's own pixels allow).
bool MoveOuterTo(QWidget* window, QPoint position, const QMargins& frameIfNone);
