#pragma once

#include "Monitors.h"

#include <QRect>
#include <vector>

// The desktop's monitors, the primary first, each with its whole area and its work area (less
// docked panels), read afresh on every call.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual std::vector<Monitor> Monitors() const = 0;

    // The primary monitor's whole area and work area; empty without monitors.
    QRect ScreenGeometry() const;
    QRect WorkArea() const;
};
