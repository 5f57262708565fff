// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the desktop keeps its settings and application entries (the XDG base directories).
struct XdgDirs {
    std::string configHome;
    std::vector<std::string> configDirs;
    std::string dataHome;
    std::vector<std::string> dataDirs;

    // From XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS and their defaults.
    static XdgDirs FromEnvironment();
};

// The Exec words of the desktop entry of the default application for the MIME type, as the
// mimeapps.list files name it (the user's first, then the system's; text/plain when the type
// has none); nothing when no named entry exists.
std::optional<std::vector<std::string>> DesktopDefaultExec(const std::string& mimeType,
                                                           const XdgDirs& dirs);
