#include "QtScreenInfo.h"

#include "X11WorkAreas.h"

#include <QGuiApplication>
#include <QScreen>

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
        monitors.push_back({ToRect(screen->geometry()), ToRect(screen->availableGeometry())});
    }
    if (monitors.size() > 1) {
        ApplyX11WorkAreas(monitors);
    }
    return monitors;
}
