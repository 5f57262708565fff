// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Puts a window into the stay-on-top band, or takes it out, without hiding, moving or
// re-creating it. A shown window that is or was in the band is brought to the top of its band, or
// stacked directly above `below` (a shown window of the program) when that is given.
void SetWindowStayOnTop(QWidget* window, bool onTop, const QWidget* below = nullptr);
// Readies a dialog or message box before it opens: in the stay-on-top band whenever a window of
// the program is, so that it opens above every window of the program, and restored at once when
// the window manager minimises it, which would leave the program blocked by a window out of reach.
void KeepModalWindowOnTop(QWidget* window);
// Puts the open modal windows back above the program's other windows after these were restacked
// or shown, each dialog below the boxes it opened, and into the band when the program uses it.
// Given the band's top window just restacked, the first goes directly above it: the window
// manager may not have carried out that restack yet, so the stacking read now is out of date.
void RaiseModalWindows(const QWidget* bandTop = nullptr);
// Readies one of the program's button windows before each showing: kept out of the task bar and
// the pager (window managers drop these states when a window is hidden), and restored at once when
// the window manager minimises it, as nothing of the program would bring it back. The windows are
// ordinary top-level ones, not utility windows: KWin hides the utility windows of an inactive
// application, and the windows are drop targets while another application is active.
void KeepButtonWindowAtHand(QWidget* window);
// Half-transparent (127 of 255) or opaque.
void SetWindowTranslucent(QWidget* window, bool translucent);
// Sends pending window-system requests now: changes made outside an input event would otherwise
// wait for unrelated traffic.
void FlushWindowSystem();
