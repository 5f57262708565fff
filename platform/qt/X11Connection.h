#pragma once

#include <xcb/xcb.h>

// The program's own X connection, for what Qt does not say to the window manager itself.

// The connection; null when the program does not run on X11.
xcb_connection_t* X11Connection();

// The root window of the connection's screen; call only with a connection.
xcb_window_t X11Root();

// The atom of the name, asked of the server once and then remembered; XCB_ATOM_NONE without a
// connection.
xcb_atom_t X11Atom(const char* name);
