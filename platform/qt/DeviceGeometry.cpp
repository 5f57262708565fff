// SPDX-License-Identifier: MIT
#include "DeviceGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qplatformwindow.h>

namespace {

QPlatformWindow* NativeWindow(const QWidget* window) {
    return window->windowHandle() != nullptr ? window->windowHandle()->handle() : nullptr;
}

bool Scaled() {
    return DesktopScaled();
}

// The toolkit keeps each screen's top-left corner in both kinds of pixels and scales what lies
// beyond it, rounding each coordinate.
QPoint ScreenOrigin(const QScreen* screen) {
    return screen->geometry().topLeft();
}

QRect ToDevicePixels(const QRect& rect, const QScreen* screen) {
    const QPoint origin = ScreenOrigin(screen);
    const qreal scale = screen->devicePixelRatio();
    return {(rect.topLeft() - origin) * scale + origin, rect.size() * scale};
}

// The screen that holds the point given in the window system's pixels; the window's own where
// none does.
const QScreen* ScreenAtDevicePoint(QPoint point, const QScreen* screen) {
    for (const QScreen* sibling : screen->virtualSiblings()) {
        const QRect device(ScreenOrigin(sibling),
                           sibling->geometry().size() * sibling->devicePixelRatio());
        if (device.contains(point)) {
            return sibling;
        }
    }
    return screen;
}

QPoint FromDevicePosition(QPoint position, const QScreen* screen) {
    const QScreen* at = ScreenAtDevicePoint(position, screen);
    const QPoint origin = ScreenOrigin(at);
    return (position - origin) * (qreal(1) / at->devicePixelRatio()) + origin;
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
        return ToDevicePixels(window->geometry(), window->screen());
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
        window->move(FromDevicePosition(position, window->screen()));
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
