#pragma once

#include <QString>

// The terminal program the folder's "command shell" action starts, read from the settings file
// at each use so that a change applies at once.
QString GetCommandShell();
// Stores it at once; throws SettingsWriteError when the file cannot be written.
void SetCommandShell(const QString& text);
// The terminal used when none is configured.
QString DefaultCommandShell();
