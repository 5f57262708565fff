// SPDX-License-Identifier: MIT
#include "QtScreenInfo.h"

#include "WindowSystemPixels.h"
#include "X11WorkAreas.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Lists Qt's screens as plain rectangles with the primary in front, where ScreenInfo's lookups
// expect it. Bounds come from the window system when a screen has a platform handle, otherwise
// from Qt; with several monitors the work areas are then adjusted in place.
Rect ToRect(const QRect& r) {
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

} // namespace

std::vector<Monitor> QtScreenInfo::Monitors() const {
    QList<QScreen*> screens = QGuiApplication::screens();
    // The primary first.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr) {
        // Removed before it is prepended, so the primary is not listed twice: B, A with A primary
        // becomes A, B.
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    std::vector<Monitor> monitors;
    for (const QScreen* screen : screens) {
        // The window system's own pixels, which are the toolkit's at scale 1.
        monitors.push_back(
            screen->handle() != nullptr
                ? Monitor{ToRect(WindowSystemPixels::ScreenRect(screen)),
                          ToRect(WindowSystemPixels::AvailableScreenRect(screen))}
                : Monitor{ToRect(screen->geometry()), ToRect(screen->availableGeometry())});
    }
    if (monitors.size() > 1) {
        ApplyX11WorkAreas(monitors);
    }
    return monitors;
}

QRect QtScreenInfo::DialogScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Qt's geometry is divided by the scale: 3840 pixels across at scale 2 give 1920 here.
    return primary != nullptr ? primary->geometry() : QRect();
}
