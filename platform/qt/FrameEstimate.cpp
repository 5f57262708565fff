// SPDX-License-Identifier: MIT
#include "FrameEstimate.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMoveEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

// Waits, as a child of the window, for the window manager to set the window's frame extents or
// for the time to run out, whichever comes first.
class FrameEstimateWait final : public QObject, public QAbstractNativeEventFilter {
public:
    FrameEstimateWait(QWidget* window, int waitMs, std::function<void()> then)
        : QObject(window), widget_(window), window_(static_cast<xcb_window_t>(window->winId())),
          extents_(X11Atom("_NET_FRAME_EXTENTS")), then_(std::move(then)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(waitMs, this, &FrameEstimateWait::Finish);
    }

    ~FrameEstimateWait() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "xcb_generic_event_t" &&
            (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) ==
                XCB_PROPERTY_NOTIFY) {
            const auto* event = static_cast<const xcb_property_notify_event_t*>(message);
            if (event->window == window_ && event->atom == extents_) {
                // Once the toolkit has taken the change from the same event.
                QTimer::singleShot(0, this, &FrameEstimateWait::Finish);
            }
        }
        return false;
    }

private:
    void Finish() {
        if (!then_) {
            return;
        }
        // The widget takes its frame only from a report of its geometry, and an estimate comes
        // with none: without one it would go on placing its client area where its outer corner
        // is asked for.
        QWindow* handle = widget_->windowHandle();
        if (handle != nullptr && !handle->frameMargins().isNull()) {
            QMoveEvent report(handle->position(), handle->position());
            QCoreApplication::sendEvent(handle, &report);
        }
        std::exchange(then_, nullptr)();
        deleteLater();
    }

    // The parent, for the life of this object.
    QWidget* widget_;
    xcb_window_t window_;
    xcb_atom_t extents_;
    std::function<void()> then_;
};

} // namespace

void WhenFrameEstimated(QWidget* window, int waitMs, std::function<void()> then) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !WindowManagerSupports("_NET_REQUEST_FRAME_EXTENTS")) {
        then();
        return;
    }
    // Waiting before the request is sent, so that no answer can come first.
    new FrameEstimateWait(window, waitMs, std::move(then));
    SendToWindowManager(static_cast<xcb_window_t>(window->winId()), "_NET_REQUEST_FRAME_EXTENTS",
                        {});
    xcb_flush(connection);
}
