// SPDX-License-Identifier: MIT
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <optional>
#include <span>

// The space a docked panel reserves along the desktop's edges, as a window manager publishes it
// (the EWMH strut): a thickness from each edge of the whole desktop, and for each edge the range
// of the other axis the reservation covers (first and last pixel).
struct PanelStrut {
    std::int64_t left = 0;
    std::int64_t right = 0;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t leftStartY = 0;
    std::int64_t leftEndY = 0;
    std::int64_t rightStartY = 0;
    std::int64_t rightEndY = 0;
    std::int64_t topStartX = 0;
    std::int64_t topEndX = 0;
    std::int64_t bottomStartX = 0;
    std::int64_t bottomEndX = 0;
};

// A strut from its property values: 12 give the partial form, 4 the older form that covers each
// edge whole (the desktop's size bounds the ranges); any other count gives none.
std::optional<PanelStrut> StrutFromValues(std::span<const std::uint32_t> values,
                                          std::int64_t desktopWidth, std::int64_t desktopHeight);

// The work area of the current desktop from the window manager's values: _NET_WORKAREA holds
// four values (x, y, width, height) for each desktop, _NET_CURRENT_DESKTOP the index of the one
// shown (the first when it is missing). None when the desktop has no area or a value is beyond
// the int range.
std::optional<Rect> DesktopWorkAreaFromValues(std::span<const std::uint32_t> workAreas,
                                              std::span<const std::uint32_t> currentDesktop);

// One monitor's work area: its rectangle less each strut that reaches into the monitor from one
// of its edges; a strut that would cover the monitor wholly on its axis belongs to a monitor
// further along and is left out. Without struts, the monitor cut down to the desktop's work area
// when that leaves something.
Rect MonitorWorkArea(const Rect& monitor, std::int64_t desktopWidth, std::int64_t desktopHeight,
                     const std::optional<Rect>& desktopWorkArea,
                     std::span<const PanelStrut> struts);
