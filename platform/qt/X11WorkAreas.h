#pragma once

#include "Monitors.h"

#include <vector>

// On X11, sets each monitor's work area from what the window manager publishes: the desktop's
// work area (_NET_WORKAREA of the current desktop) cut to the monitor, less the struts of the
// panels among the managed windows. Elsewhere, or when the window manager publishes neither,
// the monitors keep the work areas they have.
void ApplyX11WorkAreas(std::vector<Monitor>& monitors);
