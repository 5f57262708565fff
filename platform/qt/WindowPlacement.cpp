// SPDX-License-Identifier: MIT
#include "WindowPlacement.h"

#include "DeviceGeometry.h"
#include "X11Connection.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace {

// Where the X server has the window's client area, in screen coordinates.
std::optional<QPoint> ServerPosition(const QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    // winId() would create a native window for a widget that has none; PlacedByWindowSystem() has
    // checked windowHandle() before it gets here.
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = X11Root();
    // Translating the client area's corner (0, 0) into root coordinates counts the frame in: a
    // frame at (100, 100) with the client area at (4, 28) inside it gives (104, 128).
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr),
        &std::free);
    return reply ? std::optional<QPoint>(QPoint(reply->dst_x, reply->dst_y)) : std::nullopt;
}

} // namespace

bool PlacedByWindowSystem(const QWidget* window) {
    if (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) {
        return false;
    }
    const std::optional<QPoint> placed = ServerPosition(window);
    // No answer counts as placed, so that without X11 the exposure alone decides. With one, (104,
    // 128) from the server against (100, 100) from DeviceGeometry() means false until both agree.
    return !placed || (*placed == DeviceGeometry(window).topLeft() && IsFramed(window));
}

bool PointerButtonHeld() {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    }
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, X11Root()), nullptr),
        &std::free);
    // Buttons 4 and 5 are left out: X reports wheel steps as these.
    constexpr uint16_t Buttons =
        XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
    return reply && (reply->mask & Buttons) != 0;
}
