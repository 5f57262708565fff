// SPDX-License-Identifier: MIT
#include "WindowCaption.h"

#include "X11Connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Qt's X11 window names an empty caption after the application: the name is written empty again.
void ClearX11Name(QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), X11Atom("_NET_WM_NAME"),
                        X11Atom("UTF8_STRING"), 8, 0, nullptr);
    xcb_flush(connection);
}

// Qt names the X11 window again each time it creates it (a window hidden since start-up, when it
// is first shown): an empty caption is cleared again then.
class EmptyCaptionKeeper final : public QObject {
public:
    explicit EmptyCaptionKeeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WinIdChange &&
            window_->windowTitle().isEmpty()) {
            ClearX11Name(window_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

} // namespace

void SetWindowCaption(QWidget* window, const QString& caption) {
    // "[*][*]" is Qt's way of writing a literal "[*]".
    window->setWindowTitle(
        QString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
    const QObjectList& children = window->children();
    if (std::none_of(children.begin(), children.end(), [](const QObject* child) {
            return dynamic_cast<const EmptyCaptionKeeper*>(child) != nullptr;
        })) {
        new EmptyCaptionKeeper(window);
    }
    if (caption.isEmpty()) {
        ClearX11Name(window);
    }
}
