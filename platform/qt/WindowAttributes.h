#pragma once

class QWidget;

// Puts a window into the stay-on-top band, or takes it out, without hiding, moving or
// re-creating it. A shown window that is or was in the band is brought to the top of its band.
void SetWindowStayOnTop(QWidget* window, bool onTop);
// Half-transparent (127 of 255) or opaque.
void SetWindowTranslucent(QWidget* window, bool translucent);
// Sends pending window-system requests now: changes made outside an input event would otherwise
// wait for unrelated traffic.
void FlushWindowSystem();
// Waits (a bounded time) until a just-shown window is mapped, so that its frame, which the window
// manager adds, is part of its outer geometry.
void WaitUntilMapped(QWidget* window);
