// SPDX-License-Identifier: MIT
#pragma once

#include "Monitors.h"

#include <QRect>
#include <vector>

// The desktop's monitors, the primary first, each with its whole area and its work area (less
// docked panels), read afresh on every call, in the window system's own pixels: those the button
// windows are placed, snapped and stored in.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual std::vector<Monitor> Monitors() const = 0;

    // The primary monitor's whole area in the toolkit's pixels (those of a scaled desktop), where
    // dialogs and log viewers are centred; the window system's own unless the desktop is scaled.
    virtual QRect DialogScreen() const { return ScreenGeometry(); }

    // The primary monitor's whole area and work area; empty without monitors.
    QRect ScreenGeometry() const;
    QRect WorkArea() const;
};
