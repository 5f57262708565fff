#include "DeviceGeometry.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qplatformwindow.h>

namespace {

bool HasFrame(const QWidget* window) {
    return window->frameGeometry().size() != window->size();
}

// On X11 at a scale other than 1 the window system's own pixels are not the toolkit's.
bool Scaled() {
    return QGuiApplication::platformName() == QStringLiteral("xcb") &&
           qGuiApp->devicePixelRatio() != 1.0;
}

QPlatformWindow* NativeWindow(const QWidget* window) {
    return window->windowHandle() != nullptr ? window->windowHandle()->handle() : nullptr;
}

} // namespace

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
    if (!HasFrame(window)) {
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
        if (HasFrame(window)) {
            return window->frameGeometry();
        }
        // Until it is framed, the toolkit places such a window by its outer corner.
        const QSize frame(frameIfNone.left() + frameIfNone.right(),
                          frameIfNone.top() + frameIfNone.bottom());
        return QRect(window->pos(), window->size() + frame);
    }
    return DeviceGeometry(window).marginsAdded(HasFrame(window) ? DeviceFrameMargins(window)
                                                                : frameIfNone);
}

bool MoveOuterTo(QWidget* window, QPoint position, const QMargins& frameIfNone) {
    if (!Scaled()) {
        window->move(position);
        return true;
    }
    const QMargins frame = HasFrame(window) ? DeviceFrameMargins(window) : frameIfNone;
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
    return true;
}
