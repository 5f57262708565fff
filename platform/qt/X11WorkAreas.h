// SPDX-License-Identifier: MIT
#pragma once

#include "Monitors.h"

#include <vector>

// On X11, sets each monitor's work area from what the window manager publishes: the monitor less
// the struts of the panels among the managed windows, or without any, the desktop's work area
// (_NET_WORKAREA of the current desktop) cut to the monitor. Elsewhere, or when the window
// manager publishes neither, the monitors keep the work areas they have. What is published is
// read once and again only after it changed.
void ApplyX11WorkAreas(std::vector<Monitor>& monitors);

// How often the published work areas and struts were read from the X server.
int X11WorkAreaReads();
