// SPDX-License-Identifier: MIT
#include "DeviceGeometry.h"

#include "FrameExtents.h"
#include "ToolkitPixels.h"
#include "WindowSystemPixels.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

bool Scaled() {
    return DesktopScaled();
}

bool Created(const QWidget* window) {
    return window->windowHandle() != nullptr && window->windowHandle()->handle() != nullptr;
}

// A window manager that gives no frame at all says so: the window's outer size is known then.
bool ReportedWithoutFrame(const QWidget* window) {
    const std::optional<QMargins> extents = ReportedFrameExtents(window);
    return extents && extents->isNull();
}

} // namespace

bool DesktopScaled() {
    // Only X11 is used with the window system's own pixels.
    return QGuiApplication::platformName() == QStringLiteral("xcb") &&
           qGuiApp->devicePixelRatio() != 1.0;
}

bool IsFramed(const QWidget* window) {
    if (Scaled()) {
        // The widget's own frame is refreshed only by moves the toolkit sees, and a move smaller
        // than one of its pixels is none: the window's frame comes from the window system, from
        // what the window manager says where it says it.
        if (WindowManagerReportsFrames()) {
            return ReportedFrameExtents(window).has_value();
        }
        return window->windowHandle() != nullptr &&
               !window->windowHandle()->frameMargins().isNull();
    }
    return window->frameGeometry().size() != window->size() || ReportedWithoutFrame(window);
}

QRect DeviceGeometry(const QWidget* window) {
    if (!Scaled()) {
        return window->geometry();
    }
    // Not created yet: what the toolkit's geometry comes to.
    return Created(window) ? WindowSystemPixels::ClientRect(window)
                           : ToolkitPixels::ClientRect(window);
}

QMargins DeviceFrameMargins(const QWidget* window) {
    if (!IsFramed(window)) {
        return {};
    }
    if (Scaled() && Created(window)) {
        const std::optional<QMargins> extents = ReportedFrameExtents(window);
        return extents ? *extents : WindowSystemPixels::FrameMargins(window);
    }
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

QRect DeviceOuterRect(const QWidget* window, const QMargins& frameIfNone) {
    if (!Scaled()) {
        if (IsFramed(window)) {
            return window->frameGeometry();
        }
        // Until it is framed, the toolkit places such a window by its outer corner.
        const QSize frame(frameIfNone.left() + frameIfNone.right(),
                          frameIfNone.top() + frameIfNone.bottom());
        return QRect(window->pos(), window->size() + frame);
    }
    return DeviceGeometry(window).marginsAdded(IsFramed(window) ? DeviceFrameMargins(window)
                                                                : frameIfNone);
}

bool MoveOuterTo(QWidget* window, QPoint position, const QMargins& frameIfNone) {
    if (!Scaled()) {
        window->move(position);
        return true;
    }
    const QMargins frame = IsFramed(window) ? DeviceFrameMargins(window) : frameIfNone;
    if (frame.isNull()) {
        window->move(ToolkitPixels::FromDevicePosition(position, window->screen()));
        return false;
    }
    window->winId();
    WindowSystemPixels::MoveClientTo(window, position + QPoint(frame.left(), frame.top()));
    // Showing a window applies the toolkit's rounded geometry again.
    return window->isVisible() && IsFramed(window);
}
