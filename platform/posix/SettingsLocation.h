// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Where the settings file lives: beside the executable as "<name>.INI"; for an installed program
// (RunsFromInstallation), and when the executable's folder cannot be written and holds no such
// file or symbolic link, "$XDG_CONFIG_HOME/tessaro/tessaro.INI" (XDG_CONFIG_HOME defaulting to
// ~/.config).
std::string SettingsFilePath(const std::string& executablePath);

// The running program's own path.
std::string CurrentExecutablePath();
