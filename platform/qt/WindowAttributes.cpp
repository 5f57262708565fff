#include "WindowAttributes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

void SetWindowStayOnTop(QWidget* window, bool onTop) {
    Qt::WindowFlags flags = window->windowFlags();
    const bool wasOnTop = flags.testFlag(Qt::WindowStaysOnTopHint);
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // QWidget::setWindowFlags would unmap the window; the native window takes the flag in place.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) {
        handle->setFlags(flags);
    }
    // A window already out of the band keeps its place: otherwise every return to the program
    // would raise all six windows above the other applications' ones.
    if (window->isVisible() && (onTop || wasOnTop)) {
        window->raise();
    }
}

void SetWindowTranslucent(QWidget* window, bool translucent) {
    window->setWindowOpacity(translucent ? 127.0 / 255.0 : 1.0);
}

void FlushWindowSystem() {
    QGuiApplication::sync();
}

void WaitUntilMapped(QWidget* window) {
    constexpr int MaxWaitMs = 2000;
    QElapsedTimer elapsed;
    elapsed.start();
    while (window->windowHandle() != nullptr && !window->windowHandle()->isExposed() &&
           elapsed.elapsed() < MaxWaitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}
