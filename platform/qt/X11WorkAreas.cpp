#include "X11WorkAreas.h"

#include "WorkAreas.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <xcb/xcb.h>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t ExistingAtom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A property's 32-bit values, asked for at construction; none when the property or its name
// does not exist or its items are not 32-bit.
class Property32 {
public:
    Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
        : connection_(c) {
        if (name != XCB_ATOM_NONE) {
            cookie_ = xcb_get_property(c, 0, window, name, type, 0, 1024);
        }
    }

    std::span<const std::uint32_t> Values() {
        if (cookie_) {
            reply_.reset(xcb_get_property_reply(connection_, *cookie_, nullptr));
            cookie_.reset();
        }
        if (!reply_ || reply_->format != 32) {
            return {};
        }
        const auto* values =
            static_cast<const std::uint32_t*>(xcb_get_property_value(reply_.get()));
        return {values, static_cast<std::size_t>(xcb_get_property_value_length(reply_.get())) / 4};
    }

private:
    xcb_connection_t* connection_;
    std::optional<xcb_get_property_cookie_t> cookie_;
    Reply<xcb_get_property_reply_t> reply_;
};

std::optional<Rect> DesktopWorkArea(std::span<const std::uint32_t> workAreas,
                                    std::span<const std::uint32_t> currentDesktop) {
    const std::size_t desktop = currentDesktop.empty() ? 0 : currentDesktop.front();
    if (desktop >= workAreas.size() / 4) {
        return std::nullopt;
    }
    const std::span<const std::uint32_t> area = workAreas.subspan(desktop * 4, 4);
    // Values beyond the int range are no work area any window manager means.
    for (const std::uint32_t value : area) {
        if (value > static_cast<std::uint32_t>(INT32_MAX)) {
            return std::nullopt;
        }
    }
    return Rect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
}

} // namespace

void ApplyX11WorkAreas(std::vector<Monitor>& monitors) {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) {
        return;
    }
    const xcb_window_t root = screen->root;
    const xcb_atom_t strutPartialAtom = ExistingAtom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t strutAtom = ExistingAtom(c, "_NET_WM_STRUT");
    Property32 workAreas(c, root, ExistingAtom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    Property32 currentDesktop(c, root, ExistingAtom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    Property32 clients(c, root, ExistingAtom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);

    const std::int64_t width = screen->width_in_pixels;
    const std::int64_t height = screen->height_in_pixels;
    std::vector<PanelStrut> struts;
    for (const xcb_window_t client : clients.Values()) {
        Property32 partial(c, client, strutPartialAtom, XCB_ATOM_CARDINAL);
        Property32 whole(c, client, strutAtom, XCB_ATOM_CARDINAL);
        std::optional<PanelStrut> strut = StrutFromValues(partial.Values(), width, height);
        if (!strut) {
            strut = StrutFromValues(whole.Values(), width, height);
        }
        if (strut) {
            struts.push_back(*strut);
        }
    }
    const std::optional<Rect> desktop =
        DesktopWorkArea(workAreas.Values(), currentDesktop.Values());
    if (!desktop && struts.empty()) {
        return;
    }
    for (Monitor& monitor : monitors) {
        monitor.workArea = MonitorWorkArea(monitor.screen, width, height, desktop, struts);
    }
}
