// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// The frame the window manager says it gave a window (its _NET_FRAME_EXTENTS, in the window
// system's pixels), read once and again only after the window manager changed it; none while it
// has said nothing, for a window not created yet, where the window manager does not say, and
// without X11. The toolkit's own idea of the frame can lag behind: it takes it from the window
// tree when the window manager has not set its extents yet, and keeps that answer after they
// come.
std::optional<QMargins> ReportedFrameExtents(const QWidget* window);

// Whether the window manager says what frames it gives (lists _NET_FRAME_EXTENTS as supported).
bool WindowManagerReportsFrames();
