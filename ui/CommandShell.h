// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class TIniFile;

// The terminal program the folder's "command shell" action starts, read from the settings file
// at each use so that a change applies at once.
QString GetCommandShell(const TIniFile& settings);
// Stores it at once; throws SettingsWriteError when the file cannot be written.
void SetCommandShell(TIniFile& settings, const QString& text);
// The terminal used when none is configured.
QString DefaultCommandShell();
