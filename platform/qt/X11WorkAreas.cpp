// SPDX-License-Identifier: MIT
#include "X11WorkAreas.h"

#include "WorkAreas.h"
#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <xcb/xcb.h>

namespace {

// What the window manager and the panels reserve of the desktop.
struct Reservations {
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Empty when no usable work area could be read for the current desktop.
    std::optional<Rect> desktop;
    std::vector<PanelStrut> struts;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> clients; // whose struts these are
};

std::vector<xcb_window_t> ReadClients(xcb_connection_t* c, xcb_window_t root) {
    X11Property32 clients(c, root, X11Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const std::span<const std::uint32_t> values = clients.Values();
    // Copied, as the span points into the reply that clients frees on return.
    return {values.begin(), values.end()};
}

Reservations ReadReservations(xcb_connection_t* c, const xcb_screen_t* screen) {
    const xcb_window_t root = screen->root;
    const xcb_atom_t strutPartialAtom = X11Atom("_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t strutAtom = X11Atom("_NET_WM_STRUT");
    // Both root properties are requested here but waited for only after the loop over the clients,
    // so they cost no round trip of their own.
    X11Property32 workAreas(c, root, X11Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    X11Property32 currentDesktop(c, root, X11Atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);

    Reservations read;
    read.width = screen->width_in_pixels;
    read.height = screen->height_in_pixels;
    read.root = root;
    read.clients = ReadClients(c, root);
    for (const xcb_window_t client : read.clients) {
        // Told when a panel changes its strut; the program's own windows keep Qt's selection.
        if (!IsOwnX11Window(client)) {
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Selected before the struts are read, so that a change right after the read still
            // brings an event. The mask is held per connection: the panel's own selection stays as
            // it is.
            xcb_change_window_attributes(c, client, XCB_CW_EVENT_MASK, &events);
        }
        X11Property32 partial(c, client, strutPartialAtom, XCB_ATOM_CARDINAL);
        // Requested together with the partial strut, before either answer is waited for, though it
        // is used only when the partial one yields nothing.
        X11Property32 whole(c, client, strutAtom, XCB_ATOM_CARDINAL);
        std::optional<PanelStrut> strut =
            StrutFromValues(partial.Values(), read.width, read.height);
        if (!strut) {
            strut = StrutFromValues(whole.Values(), read.width, read.height);
        }
        if (strut) {
            read.struts.push_back(*strut);
        }
    }
    read.desktop = DesktopWorkAreaFromValues(workAreas.Values(), currentDesktop.Values());
    return read;
}

// The reservations as last read, read again only after the window manager or a panel changed
// one of the properties they come from: moves of the windows ask the server nothing.
class ReservationCache final : public QAbstractNativeEventFilter {
public:
    // The reference points into the cache and holds until a property event drops the reservations,
    // so use it at once and do not keep it across the event loop.
    const Reservations& Get(xcb_connection_t* c, const xcb_screen_t* screen) {
        if (!filtering_) {
            // Installed at the first use, when the application object must exist, and before the
            // first read, so that changes after it are noticed.
            QCoreApplication::instance()->installNativeEventFilter(this);
            filtering_ = true;
        }
        if (!current_) {
            current_ = ReadReservations(c, screen);
            ++reads_;
        }
        return *current_;
    }

    int Reads() const { return reads_; }

    // Sees the native events before Qt does and returns false on each path, so that Qt still
    // handles them. It only drops the cached reservations; the next Get() reads them again.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client and is masked off: 156 & 0x7f is 28, a
        // property change. With nothing cached there is nothing to drop.
        if (current_ && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->atom == X11Atom("_NET_CLIENT_LIST") && notify->window == current_->root) {
                // Some window managers write the list again at every restack: what matters is
                // whether a window came or went, and that is asked now rather than at a move.
                if (xcb_connection_t* c = X11Connection();
                    c != nullptr && ReadClients(c, notify->window) != current_->clients) {
                    current_.reset();
                }
                return false;
            }
            // The window is not compared here: a strut may change on any client, and a needless
            // drop costs just one more read.
            for (const char* name : {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP",
                                     "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"}) {
                if (notify->atom == X11Atom(name)) {
                    current_.reset();
                }
            }
        }
        return false;
    }

private:
    bool filtering_ = false;
    std::optional<Reservations> current_;
    int reads_ = 0;
};

ReservationCache& Cache() {
    // Static, because the application keeps a pointer to the installed filter.
    static ReservationCache cache;
    return cache;
}

} // namespace

void ApplyX11WorkAreas(std::vector<Monitor>& monitors) {
    xcb_connection_t* c = X11Connection();
    if (c == nullptr) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) {
        return;
    }
    const Reservations& reserved = Cache().Get(c, screen);
    // Nothing is published, so the monitors keep the work areas they came with.
    if (!reserved.desktop && reserved.struts.empty()) {
        return;
    }
    for (Monitor& monitor : monitors) {
        monitor.workArea = MonitorWorkArea(monitor.screen, reserved.width, reserved.height,
                                           reserved.desktop, reserved.struts);
    }
}

int X11WorkAreaReads() {
    // Counts full reads only, not the client list checks in the event filter: three calls of
    // ApplyX11WorkAreas() with no change between them add 1 at most.
    return Cache().Reads();
}
