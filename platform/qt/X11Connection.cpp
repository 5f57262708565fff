// SPDX-License-Identifier: MIT
#include "X11Connection.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// Puts the raw xcb calls behind a few helpers that all go out over Qt's own X connection.
// X11Connection() is the gate: it gives null off X11, and the helpers that send to or read from
// the root window use its result unchecked, so their callers test it first. Property reads are
// split in two, a request at construction and a wait in Values(), so that several can be under way
// at once.
xcb_connection_t* X11Connection() {
    // Other platforms may offer the interface without an X connection.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t X11Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(X11Connection())).data->root;
}

xcb_atom_t X11Atom(const char* name) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return XCB_ATOM_NONE;
    }
    // Atoms live as long as the server; the program has one connection to it.
    static std::map<std::string, xcb_atom_t, std::less<>> known;
    if (const auto found = known.find(std::string_view(name)); found != known.end()) {
        return found->second;
    }
    // The 0 lets the server create an atom it does not know yet, so a null reply means a failed
    // request, not an unknown name. A failure is not remembered: the next call asks again.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    if (!reply) {
        return XCB_ATOM_NONE;
    }
    known.emplace(name, reply->atom);
    return reply->atom;
}

void SendToWindowManager(xcb_window_t window, const char* type,
                         const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Atom(type);
    std::copy(data.begin(), data.end(), std::begin(event.data.data32));
    // The message goes to the root window with these two masks because the window manager listens
    // there; event.window says which window is meant. The call only queues it until the connection
    // is next flushed.
    xcb_send_event(X11Connection(), 0, X11Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

QWindow* OwnX11Window(xcb_window_t id) {
    const QWindowList windows = QGuiApplication::allWindows();
    const auto found = std::find_if(windows.begin(), windows.end(), [id](const QWindow* w) {
        // handle() is tested first because winId() would create the platform window of a QWindow
        // that has none yet.
        return w->handle() != nullptr && static_cast<xcb_window_t>(w->winId()) == id;
    });
    return found != windows.end() ? *found : nullptr;
}

bool IsOwnX11Window(xcb_window_t id) {
    return OwnX11Window(id) != nullptr;
}

bool WindowManagerSupports(const char* name) {
    const xcb_atom_t wanted = X11Atom(name);
    X11Property32 supported(X11Connection(), X11Root(), X11Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    const auto atoms = supported.Values();
    return wanted != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

X11Property32::X11Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                             xcb_atom_t type, std::uint32_t maxItems)
    : connection_(c) {
    if (name != XCB_ATOM_NONE) {
        // The length is counted in 32-bit units, so 1024 items are up to 4096 bytes; the first 0
        // keeps the property from being deleted by the read.
        cookie_ = xcb_get_property(c, 0, window, name, type, 0, maxItems);
    }
}

std::span<const std::uint32_t> X11Property32::Values() {
    // A reply can be collected only once, so the cookie is dropped with it and later calls use the
    // kept reply.
    if (cookie_) {
        reply_.reset(xcb_get_property_reply(connection_, *cookie_, nullptr));
        cookie_.reset();
    }
    // A property that does not exist is answered with format 0.
    if (!reply_ || reply_->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply_.get()));
    // The length is in bytes: 12 make 3 values. The span points into reply_, so it must not
    // outlive this object.
    return {values, static_cast<std::size_t>(xcb_get_property_value_length(reply_.get())) / 4};
}
