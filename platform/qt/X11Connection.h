// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <xcb/xcb.h>

class QWindow;

// The program's own X connection, for what Qt does not say to the window manager itself.

// The connection; null when the program does not run on X11.
xcb_connection_t* X11Connection();

// The root window of the connection's screen; call only with a connection.
xcb_window_t X11Root();

// The atom of the name, asked of the server once and then remembered; XCB_ATOM_NONE without a
// connection.
xcb_atom_t X11Atom(const char* name);

// Whether the window manager lists the atom of that name in _NET_SUPPORTED; call only with a
// connection.
bool WindowManagerSupports(const char* name);

// Sends the window manager a request about a window: a client message of that type to the root
// window, as the window manager protocol has its requests; call only with a connection.
void SendToWindowManager(xcb_window_t window, const char* type,
                         const std::array<std::uint32_t, 5>& data);

// The program's own window (a window of the toolkit's) with that X id; null for another's.
QWindow* OwnX11Window(xcb_window_t id);
bool IsOwnX11Window(xcb_window_t id);

// A property's 32-bit values (numbers, atoms, windows), asked for at construction and waited for
// at the first use; none when the property or its name does not exist or its items are not
// 32-bit.
class X11Property32 {
public:
    X11Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                  std::uint32_t maxItems = 1024);

    std::span<const std::uint32_t> Values();

private:
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };

    xcb_connection_t* connection_;
    std::optional<xcb_get_property_cookie_t> cookie_;
    std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply_;
};
