// SPDX-License-Identifier: MIT
#include "QtScreenInfo.h"

#include "X11WorkAreas.h"

#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformscreen.h>

namespace {

Rect ToRect(const QRect& r) {
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

} // namespace

std::vector<Monitor> QtScreenInfo::Monitors() const {
    QList<QScreen*> screens = QGuiApplication::screens();
    // The primary first.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr) {
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    std::vector<Monitor> monitors;
    for (const QScreen* screen : screens) {
        // The window system's own pixels, which are the toolkit's at scale 1.
        const QPlatformScreen* native = screen->handle();
        monitors.push_back(
            native != nullptr
                ? Monitor{ToRect(native->geometry()), ToRect(native->availableGeometry())}
                : Monitor{ToRect(screen->geometry()), ToRect(screen->availableGeometry())});
    }
    if (monitors.size() > 1) {
        ApplyX11WorkAreas(monitors);
    }
    return monitors;
}

QRect QtScreenInfo::DialogScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry() : QRect();
}
