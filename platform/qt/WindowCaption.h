// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

// Gives a top-level window exactly this caption, whatever it holds: Qt would otherwise take
// "[*]" for the place of its modified mark, and on X11 name a window with an empty caption after
// the application.
void SetWindowCaption(QWidget* window, const QString& caption);
