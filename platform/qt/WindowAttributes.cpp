#include "WindowAttributes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {

bool IsOnTop(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Whether a shown window of the program, other than its dialogs and boxes, is in the band.
bool ProgramUsesBand() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return w->isVisible() && !w->isModal() && IsOnTop(w);
    });
}

// How many open modal windows lie under this one: a box opened from a dialog counts one.
int ModalDepth(const QWidget* window) {
    int depth = 0;
    for (const QWidget* w = window->parentWidget(); w != nullptr; w = w->parentWidget()) {
        depth += w->isWindow() && w->isModal() ? 1 : 0;
    }
    return depth;
}

// Asks the window manager to put a shown window into the band again: it may have taken it out (its
// window menu, another program), and Qt tells it the state only when the window's flags change.
// Changing them back and forth instead would make Qt re-create the window at its next showing.
void RequestAboveState(const QWindow* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Other platforms may offer the interface without an X connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(
                connection,
                xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    constexpr uint32_t Add = 1;
    constexpr uint32_t FromApplication = 1;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom("_NET_WM_STATE");
    event.data.data32[0] = Add;
    event.data.data32[1] = atom("_NET_WM_STATE_ABOVE");
    event.data.data32[3] = FromApplication;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Undoes a minimisation as soon as the window manager reports it.
class RestoreWhenMinimised final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (window && window->isMinimized()) {
                // Out of the window manager's state handling first.
                QTimer::singleShot(0, window, [window] {
                    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                    window->activateWindow();
                    QGuiApplication::sync();
                });
            }
        }
        return false;
    }
};

} // namespace

void SetWindowStayOnTop(QWidget* window, bool onTop) {
    Qt::WindowFlags flags = window->windowFlags();
    const bool wasOnTop = flags.testFlag(Qt::WindowStaysOnTopHint);
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // QWidget::setWindowFlags would unmap the window; the native window takes the flag in place.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) {
        handle->setFlags(flags);
        if (onTop && wasOnTop && window->isVisible()) {
            RequestAboveState(handle);
        }
    }
    // A window already out of the band keeps its place: otherwise every return to the program
    // would raise all six windows above the other applications' ones.
    if (window->isVisible() && (onTop || wasOnTop)) {
        window->raise();
    }
}

void KeepModalWindowOnTop(QWidget* window) {
    if (ProgramUsesBand()) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    window->installEventFilter(new RestoreWhenMinimised(window));
}

void RaiseModalWindows() {
    std::vector<QWidget*> modal;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isModal()) {
            modal.push_back(w);
        }
    }
    if (modal.empty()) {
        return;
    }
    std::stable_sort(modal.begin(), modal.end(), [](const QWidget* a, const QWidget* b) {
        return ModalDepth(a) < ModalDepth(b);
    });
    const bool band = ProgramUsesBand();
    for (QWidget* w : modal) {
        SetWindowStayOnTop(w, band);
        w->raise();
    }
    FlushWindowSystem();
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
