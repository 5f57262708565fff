#include "WindowCaption.h"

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

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Qt's X11 window names an empty caption after the application: the name is written empty again.
void ClearX11Name(QWidget* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || x11 == nullptr ||
        x11->connection() == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
        Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING"), 8, 0, nullptr);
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
