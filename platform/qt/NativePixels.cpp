// SPDX-License-Identifier: MIT
#include "NativePixels.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

// The toolkit's internals change with each minor version: this file is built only for the one
// it was written against, and any other takes the toolkit's own pixels.
static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0));

namespace {

const QPlatformWindow* Native(const QWidget* window) {
    return window->windowHandle()->handle();
}

} // namespace

namespace NativePixels {

QRect ClientRect(const QWidget* window) {
    return Native(window)->geometry();
}

QMargins FrameMargins(const QWidget* window) {
    return Native(window)->frameMargins();
}

void MoveClientTo(QWidget* window, QPoint client) {
    QWindow* handle = window->windowHandle();
    QPlatformWindow* native = handle->handle();
    // The toolkit's own moves say that the program places the window and whether by its frame or
    // its client area; a move past the toolkit says it as well: the program places it, by its
    // client area, or the window system keeps choosing the place or adds the frame again.
    QWindowPrivate::get(handle)->positionAutomatic = false;
    QWindowPrivate::get(handle)->positionPolicy = QWindowPrivate::WindowFrameExclusive;
    const QRect rect = native->geometry();
    if (rect.topLeft() != client) {
        native->setGeometry(QRect(client, rect.size()));
    }
}

QRect ScreenRect(const QScreen* screen) {
    return screen->handle()->geometry();
}

QRect AvailableScreenRect(const QScreen* screen) {
    return screen->handle()->availableGeometry();
}

} // namespace NativePixels
