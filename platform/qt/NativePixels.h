// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// The window system's own pixels of a created window, read and set exactly where the toolkit
// keeps them. Built only with the Qt version whose internals this knows (TESSARO_NATIVE_PIXELS).
namespace NativePixels {

QRect ClientRect(const QWidget* window);
QMargins FrameMargins(const QWidget* window);
// Moves the client area to the point exactly, as the program's own placement by its client area.
void MoveClientTo(QWidget* window, QPoint client);

// A screen's whole area and the part of it the desktop's bars leave to windows.
QRect ScreenRect(const QScreen* screen);
QRect AvailableScreenRect(const QScreen* screen);

} // namespace NativePixels
