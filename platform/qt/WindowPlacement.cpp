#include "WindowPlacement.h"

#include "DeviceGeometry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace {

// Where the X server has the window's client area, in screen coordinates.
std::optional<QPoint> ServerPosition(const QWidget* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || x11 == nullptr ||
        x11->connection() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr),
        &std::free);
    return reply ? std::optional<QPoint>(QPoint(reply->dst_x, reply->dst_y)) : std::nullopt;
}

} // namespace

void WaitUntilPlaced(QWidget* window) {
    constexpr int MaxWaitMs = 2000;
    QElapsedTimer elapsed;
    elapsed.start();
    while (window->isVisible() && elapsed.elapsed() < MaxWaitMs) {
        const std::optional<QPoint> placed = ServerPosition(window);
        if (!placed || (*placed == DeviceGeometry(window).topLeft() && IsFramed(window))) {
            return;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}
