#pragma once

#include <QRect>

// The primary screen: its whole area and its work area (less docked panels), read afresh on
// every call.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual QRect ScreenGeometry() const = 0;
    virtual QRect WorkArea() const = 0;
};
