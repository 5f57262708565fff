// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// The window system's own pixels worked out from the toolkit's, which are those divided by the
// screen's scale and rounded: exact at a whole scale for even values, up to a pixel off at a
// fractional one. Works with any Qt 6.
namespace ToolkitPixels {

// A point in the window system's pixels, in the toolkit's (on the screen that holds it).
QPoint FromDevicePosition(QPoint position, const QScreen* screen);

// A window's client area; for one not created yet, where the toolkit will put it.
QRect ClientRect(const QWidget* window);
// The frame the window manager put around a created window.
QMargins FrameMargins(const QWidget* window);
// Moves a created window's client area to the point, as near as the toolkit's pixels allow.
void MoveClientTo(QWidget* window, QPoint client);

// A screen's whole area and the part of it the desktop's bars leave to windows.
QRect ScreenRect(const QScreen* screen);
QRect AvailableScreenRect(const QScreen* screen);

} // namespace ToolkitPixels
