#include "X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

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
