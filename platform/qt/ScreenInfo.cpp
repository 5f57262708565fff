// SPDX-License-Identifier: MIT
#include "ScreenInfo.h"

namespace {

// Takes the primary monitor's rectangles from the front of the list a subclass supplies, fetching
// it anew each time.
QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

} // namespace

QRect ScreenInfo::ScreenGeometry() const {
    const std::vector<Monitor> monitors = Monitors();
    // front() is undefined on an empty vector, hence the check.
    return monitors.empty() ? QRect() : ToQRect(monitors.front().screen);
}

QRect ScreenInfo::WorkArea() const {
    const std::vector<Monitor> monitors = Monitors();
    return monitors.empty() ? QRect() : ToQRect(monitors.front().workArea);
}
