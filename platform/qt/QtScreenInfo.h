// SPDX-License-Identifier: MIT
#pragma once

#include "ScreenInfo.h"

// The monitors as the window system reports them, in its own pixels. With one monitor its work area
// is the toolkit's; with several, on X11, each monitor's work area comes from the window manager's
// desktop work area and the panels' struts (the toolkit reports whole monitors there).
class QtScreenInfo final : public ScreenInfo {
public:
    std::vector<Monitor> Monitors() const override;
    QRect DialogScreen() const override;
};
