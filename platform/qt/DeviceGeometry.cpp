// SPDX-License-Identifier: MIT
#include "DeviceGeometry.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qplatformwindow.h>

namespace {

QPlatformWindow* NativeWindow(const QWidget* window) {
    return window->windowHandle() != nullptr ? window->windowHandle()->handle() : nullptr;
}

bool Scaled() {
    return DesktopScaled();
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
        // than one of its pixels is none: the window's frame comes from the window system.
        return window->windowHandle() != nullptr &&
               !window->windowHandle()->frameMargins().isNull();
    }
    return window->frameGeometry().size() != window->size();
}

QRect DeviceGeometry(const QWidget* window) {
    if (const QPlatformWindow* native = Scaled() ? NativeWindow(window) : nullptr) {
        return native->geometry();
    }
    if (Scaled()) {
        // Not created yet: what the toolkit's geometry comes to.
        return QHighDpi::toNativePixels(window->geometry(), window->screen());
    }
    return window->geometry();
}

QMargins DeviceFrameMargins(const QWidget* window) {
    if (!IsFramed(window)) {
        return {};
    }
    if (const QPlatformWindow* native = Scaled() ? NativeWindow(window) : nullptr) {
        return native->frameMargins();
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
        window->move(QHighDpi::fromNativeGlobalPosition(position, window->screen()));
        return false;
    }
    window->winId();
    QWindow* handle = window->windowHandle();
    QPlatformWindow* native = handle->handle();
    // The toolkit's own moves say that the program places the window and whether by its frame or
    // its client area; a move past the toolkit says it as well: the program places it, by its
    // client area, or the window system keeps choosing the place or adds the frame again.
    QWindowPrivate::get(handle)->positionAutomatic = false;
    QWindowPrivate::get(handle)->positionPolicy = QWindowPrivate::WindowFrameExclusive;
    const QRect client = native->geometry();
    const QPoint target = position + QPoint(frame.left(), frame.top());
    if (client.topLeft() != target) {
        native->setGeometry(QRect(target, client.size()));
    }
    // Showing a window applies the toolkit's rounded geometry again.
    return window->isVisible() && IsFramed(window);
}
