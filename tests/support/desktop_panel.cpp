// SPDX-License-Identifier: MIT
// A stand-in for a desktop's panels on the test desktop: one undecorated dock window per bar,
// each publishing the strut it reserves, as a real task bar does. Runs until it is killed.
//
// usage: desktop_panel EDGE:THICKNESS:FIRST:LAST ...
// EDGE is left, right, top or bottom; FIRST and LAST are the bar's first and last pixel along the
// edge (y for left and right, x for top and bottom).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

struct Bar {
    int edge; // index into Edges
    long thickness;
    long first;
    long last;
};

constexpr std::array<const char*, 4> Edges = {"left", "right", "top", "bottom"};

bool ParseBar(const char* text, Bar& bar) {
    char edge[16] = {};
    if (std::sscanf(text, "%15[a-z]:%ld:%ld:%ld", edge, &bar.thickness, &bar.first, &bar.last) !=
        4) {
        return false;
    }
    for (std::size_t i = 0; i < Edges.size(); ++i) {
        if (std::strcmp(edge, Edges[i]) == 0) {
            bar.edge = static_cast<int>(i);
            return bar.thickness > 0 && bar.first <= bar.last;
        }
    }
    return false;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Bar> bars;
    for (int i = 1; i < argc; ++i) {
        Bar bar{};
        if (!ParseBar(argv[i], bar)) {
            std::fprintf(stderr, "desktop_panel: not a bar: %s\n", argv[i]);
            return 2;
        }
        bars.push_back(bar);
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "desktop_panel: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const long width = screen->width_in_pixels;
    const long height = screen->height_in_pixels;
    const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = Atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t partial = Atom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t whole = Atom(c, "_NET_WM_STRUT");
    for (const Bar& bar : bars) {
        // left, right, top, bottom, then the ranges of each in that order
        std::array<uint32_t, 12> strut{};
        strut[static_cast<std::size_t>(bar.edge)] = static_cast<uint32_t>(bar.thickness);
        strut[4 + 2 * static_cast<std::size_t>(bar.edge)] = static_cast<uint32_t>(bar.first);
        strut[5 + 2 * static_cast<std::size_t>(bar.edge)] = static_cast<uint32_t>(bar.last);
        const long extent = bar.last - bar.first + 1;
        long x = bar.first;
        long y = 0;
        long w = extent;
        long h = bar.thickness;
        switch (bar.edge) {
        case 0:
            x = 0, y = bar.first, w = bar.thickness, h = extent;
            break;
        case 1:
            x = width - bar.thickness, y = bar.first, w = bar.thickness, h = extent;
            break;
        case 2:
            y = 0;
            break;
        default:
            y = height - bar.thickness;
            break;
        }
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t background = screen->black_pixel;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(w),
                          static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &dock);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, partial, XCB_ATOM_CARDINAL, 32, 12,
                            strut.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, whole, XCB_ATOM_CARDINAL, 32, 4,
                            strut.data());
        const std::string name =
            std::string("test panel ") + Edges[static_cast<std::size_t>(bar.edge)];
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(name.size()), name.data());
        xcb_map_window(c, window);
    }
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        std::free(event);
    }
    return 0;
}
