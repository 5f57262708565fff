// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>

// Keeps the program active while the window manager grabs the keyboard, as it does while the user
// drags or resizes one of the program's windows by its frame: X11 reports such a grab as a loss of
// focus, which would make the windows translucent while the user moves one of them.
void IgnoreWindowManagerKeyboardGrabs();

// Gives the focus back to the window a dialog or message box was opened from when it closes.
// Window managers differ in where they put the focus then: openbox never gives it to an ordinary
// window kept out of the task bar, as the button windows are, and leaves it nowhere.
void ReturnFocusFromClosedModalWindows();

// Keeps a context menu open when the right press that opened it follows an earlier press nearby
// within the double-click interval, as when the user right-clicks, closes the menu with Escape and
// right-clicks again: Qt sends the second press on as a double click as well, which reaches the
// menu just opened at the pointer; the menu takes it for a press outside and closes.
void KeepMenusOpenOnDoubleClicks();

// Installs the translation file name_<locale> from the folder; false when it is not there.
bool InstallTranslation(const QString& name, const QLocale& locale, const QString& folder);

// Installs Qt's translations of its own texts (the file dialog, the edit menus) for the locale,
// Japanese unless told: without them those texts stay English.
void InstallQtTranslations(const QLocale& locale = QLocale(QLocale::Japanese, QLocale::Japan));

// On a Wayland desktop the program runs through XWayland: positions, the stay-on-top band and
// translucency need X11. Asks Qt for its X11 platform when an X display is at hand and the user
// chose no platform; called before the application object exists. Returns whether it did.
bool PreferX11Platform();
// Called once the application object exists: programs the windows start choose their own platform.
void ForgetPreferredPlatform();
