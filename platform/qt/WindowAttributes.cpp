// SPDX-License-Identifier: MIT
#include "WindowAttributes.h"

#include "X11Connection.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <initializer_list>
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
    if (X11Connection() == nullptr) {
        return;
    }
    constexpr uint32_t Add = 1;
    constexpr uint32_t FromApplication = 1;
    SendToWindowManager(static_cast<xcb_window_t>(window->winId()), "_NET_WM_STATE",
                        {Add, X11Atom("_NET_WM_STATE_ABOVE"), 0, FromApplication, 0});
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

void RestoreAtOnceWhenMinimised(QWidget* window) {
    const QObjectList& children = window->children();
    if (std::none_of(children.begin(), children.end(), [](const QObject* child) {
            return dynamic_cast<const RestoreWhenMinimised*>(child) != nullptr;
        })) {
        window->installEventFilter(new RestoreWhenMinimised(window));
    }
}

// Adds states to the _NET_WM_STATE of a window not mapped yet, which the window manager reads
// when it maps the window; Qt adds its own to what it finds there.
void AddStatesBeforeMapping(const QWidget* window, std::initializer_list<const char*> names) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = X11Atom("_NET_WM_STATE");
    X11Property32 current(connection, id, property, XCB_ATOM_ATOM);
    std::vector<xcb_atom_t> states(current.Values().begin(), current.Values().end());
    for (const char* name : names) {
        if (const xcb_atom_t state = X11Atom(name);
            std::find(states.begin(), states.end(), state) == states.end()) {
            states.push_back(state);
        }
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
}

// The managed windows from the bottom of the window manager's stacking to the top.
std::vector<xcb_window_t> Stacking(xcb_connection_t* connection) {
    X11Property32 stacking(connection, X11Root(), X11Atom("_NET_CLIENT_LIST_STACKING"),
                           XCB_ATOM_WINDOW, 16384);
    return {stacking.Values().begin(), stacking.Values().end()};
}

// Brings a shown window to the top of the stacking, or directly above `below`. Above a window of
// the program on top already, the window is stacked directly above it rather than raised: some
// window managers (xfwm4) give the focus to a window that is raised, which would take it from the
// window the user clicked while the program puts its windows back on top.
void BringToTop(QWidget* window, const QWidget* below) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        window->raise();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
    xcb_window_t sibling = XCB_WINDOW_NONE;
    if (below != nullptr && below->isVisible() && below->windowHandle() != nullptr) {
        sibling = static_cast<xcb_window_t>(below->windowHandle()->winId());
    } else {
        const std::vector<xcb_window_t> stacking = Stacking(connection);
        if (!stacking.empty() && stacking.back() == id) {
            return;
        }
        if (stacking.empty() || !IsOwnX11Window(stacking.back())) {
            window->raise();
            return;
        }
        sibling = stacking.back();
    }
    // Window managers take a restack beside a sibling from the window manager's protocol; the
    // request answers the user's click, so it comes as a pager's would.
    constexpr uint32_t FromPager = 2;
    SendToWindowManager(id, "_NET_RESTACK_WINDOW",
                        {FromPager, sibling, XCB_STACK_MODE_ABOVE, 0, 0});
}

} // namespace

void KeepButtonWindowAtHand(QWidget* window) {
    AddStatesBeforeMapping(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    RestoreAtOnceWhenMinimised(window);
}

void SetWindowStayOnTop(QWidget* window, bool onTop, const QWidget* below) {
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
        BringToTop(window, below);
    }
}

void KeepModalWindowOnTop(QWidget* window) {
    if (ProgramUsesBand()) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    RestoreAtOnceWhenMinimised(window);
}

void RaiseModalWindows(const QWidget* bandTop) {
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
    const QWidget* below = bandTop;
    for (QWidget* w : modal) {
        SetWindowStayOnTop(w, band, below);
        w->raise();
        below = below != nullptr ? w : nullptr;
    }
    FlushWindowSystem();
}

void SetWindowTranslucent(QWidget* window, bool translucent) {
    window->setWindowOpacity(translucent ? 127.0 / 255.0 : 1.0);
}

void FlushWindowSystem() {
    QGuiApplication::sync();
}
