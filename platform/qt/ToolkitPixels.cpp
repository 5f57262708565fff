// SPDX-License-Identifier: MIT
#include "ToolkitPixels.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The toolkit keeps each screen's top-left corner in both kinds of pixels and scales what lies
// beyond it, rounding each coordinate.
QPoint ScreenOrigin(const QScreen* screen) {
    return screen->geometry().topLeft();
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

// A rectangle in the toolkit's pixels, in the window system's.
QRect ToDevicePixels(const QRect& rect, const QScreen* screen) {
    const QPoint origin = ScreenOrigin(screen);
    const qreal scale = screen->devicePixelRatio();
    return {(rect.topLeft() - origin) * scale + origin, rect.size() * scale};
}

} // namespace

namespace ToolkitPixels {

QPoint FromDevicePosition(QPoint position, const QScreen* screen) {
    const QScreen* at = ScreenAtDevicePoint(position, screen);
    const QPoint origin = ScreenOrigin(at);
    return (position - origin) * (qreal(1) / at->devicePixelRatio()) + origin;
}

QRect ClientRect(const QWidget* window) {
    return ToDevicePixels(window->geometry(), window->screen());
}

QMargins FrameMargins(const QWidget* window) {
    return window->windowHandle()->frameMargins() * window->screen()->devicePixelRatio();
}

void MoveClientTo(QWidget* window, QPoint client) {
    // Placed by its client area, as the program places it, never by the window system's choice.
    window->windowHandle()->setPosition(FromDevicePosition(client, window->screen()));
}

QRect ScreenRect(const QScreen* screen) {
    return ToDevicePixels(screen->geometry(), screen);
}

QRect AvailableScreenRect(const QScreen* screen) {
    return ToDevicePixels(screen->availableGeometry(), screen);
}

} // namespace ToolkitPixels
