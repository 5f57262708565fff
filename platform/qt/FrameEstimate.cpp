// SPDX-License-Identifier: MIT
#include "FrameEstimate.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

bool WindowManagerEstimatesFrames(xcb_connection_t* connection) {
    const xcb_atom_t request = X11Atom("_NET_REQUEST_FRAME_EXTENTS");
    X11Property32 supported(connection, X11Root(), X11Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    const auto atoms = supported.Values();
    return request != XCB_ATOM_NONE &&
           std::find(atoms.begin(), atoms.end(), request) != atoms.end();
}

// Waits for the window manager's estimates of frames.
class FrameReports final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit FrameReports(QObject* parent)
        : QObject(parent), extents_(X11Atom("_NET_FRAME_EXTENTS")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~FrameReports() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "xcb_generic_event_t" &&
            (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) ==
                XCB_PROPERTY_NOTIFY) {
            const auto* event = static_cast<const xcb_property_notify_event_t*>(message);
            if (event->atom == extents_) {
                // Once the toolkit has taken the change from the same event.
                const xcb_window_t id = event->window;
                QTimer::singleShot(0, this, [this, id] { FrameChanged(id); });
            }
        }
        return false;
    }

    void WhenFrameChanges(xcb_window_t id, std::function<void()> action) {
        waiting_[id].push_back(std::move(action));
    }

private:
    void FrameChanged(xcb_window_t id) {
        const auto found = waiting_.find(id);
        if (found == waiting_.end()) {
            return;
        }
        const std::vector<std::function<void()>> actions = std::move(found->second);
        waiting_.erase(found);
        // The widget takes its frame only from a report of its geometry, and an estimate comes
        // with none: without one it would go on placing its client area where its outer corner
        // is asked for.
        if (QWindow* window = OwnX11Window(id);
            window != nullptr && !window->frameMargins().isNull()) {
            QMoveEvent report(window->position(), window->position());
            QCoreApplication::sendEvent(window, &report);
        }
        for (const std::function<void()>& action : actions) {
            action();
        }
    }

    xcb_atom_t extents_;
    std::map<xcb_window_t, std::vector<std::function<void()>>> waiting_;
};

FrameReports* Reports() {
    // One for the application, which may be made again (as by the tests).
    static QPointer<FrameReports> reports;
    if (reports == nullptr) {
        reports = new FrameReports(QCoreApplication::instance());
    }
    return reports;
}

} // namespace

void WhenFrameEstimated(QWidget* window, int waitMs, std::function<void()> then) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !WindowManagerEstimatesFrames(connection)) {
        then();
        return;
    }
    // The first of the answer and the end of the wait runs `then`.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    const QPointer<QWidget> guard(window);
    const auto finish = [once, guard] {
        if (guard && *once) {
            std::exchange(*once, nullptr)();
        }
    };
    const auto id = static_cast<xcb_window_t>(window->winId());
    Reports()->WhenFrameChanges(id, finish);
    QTimer::singleShot(waitMs, window, finish);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = X11Atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(connection, 0, X11Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}
