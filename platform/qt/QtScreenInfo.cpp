#include "QtScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

QRect QtScreenInfo::ScreenGeometry() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect();
}

QRect QtScreenInfo::WorkArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}
