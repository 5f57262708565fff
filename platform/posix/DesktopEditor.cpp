// SPDX-License-Identifier: MIT
#include "DesktopEditor.h"

#include "EditorCommand.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// An unset variable and one set to nothing both come back as an empty string, so callers test only
// empty() before falling back to a default.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Empty parts are dropped: "a::b:" split at ':' gives "a" and "b", and an empty text gives no
// parts at all.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // After a trailing separator start equals the size, where substr is still valid and gives an
    // empty part; the search then finds nothing and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end - start);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return parts;
}

// A file that cannot be opened gives nullopt, which keeps it apart from an empty file.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mimeapps.list files in the order the desktop reads them, then the older defaults.list.
std::vector<std::string> AssociationFiles(const XdgDirs& dirs) {
    // The order is the precedence, since DesktopDefaultExec stops at the first usable entry.
    std::vector<std::string> files = {dirs.configHome + "/mimeapps.list"};
    for (const std::string& dir : dirs.configDirs) {
        files.push_back(dir + "/mimeapps.list");
    }
    files.push_back(dirs.dataHome + "/applications/mimeapps.list");
    for (const std::string& dir : dirs.dataDirs) {
        files.push_back(dir + "/applications/mimeapps.list");
    }
    for (const std::string& dir : dirs.dataDirs) {
        files.push_back(dir + "/applications/defaults.list");
    }
    return files;
}

// The id becomes part of a path, so one holding a slash is refused and the lookup stays directly
// inside the applications folders. The user's data folder comes first, so an entry there hides one
// with the same id in dataDirs.
std::optional<std::string> DesktopEntry(const std::string& id, const XdgDirs& dirs) {
    if (id.find('/') != std::string::npos) {
        return std::nullopt;
    }
    std::vector<std::string> folders = {dirs.dataHome};
    folders.insert(folders.end(), dirs.dataDirs.begin(), dirs.dataDirs.end());
    for (const std::string& folder : folders) {
        if (std::optional<std::string> text = ReadText(folder + "/applications/" + id)) {
            return text;
        }
    }
    return std::nullopt;
}

} // namespace

XdgDirs XdgDirs::FromEnvironment() {
    const std::string home = Environment("HOME");
    XdgDirs dirs;
    dirs.configHome = Environment("XDG_CONFIG_HOME");
    if (dirs.configHome.empty()) {
        dirs.configHome = home + "/.config";
    }
    dirs.configDirs = SplitList(Environment("XDG_CONFIG_DIRS"), ':');
    // A value of separators alone, such as ":", splits into nothing and also gets the default.
    if (dirs.configDirs.empty()) {
        dirs.configDirs = {"/etc/xdg"};
    }
    dirs.dataHome = Environment("XDG_DATA_HOME");
    if (dirs.dataHome.empty()) {
        dirs.dataHome = home + "/.local/share";
    }
    dirs.dataDirs = SplitList(Environment("XDG_DATA_DIRS"), ':');
    if (dirs.dataDirs.empty()) {
        dirs.dataDirs = {"/usr/local/share", "/usr/share"};
    }
    return dirs;
}

// Every association file is searched for mimeType before text/plain is tried, so a match for the
// type itself in the last file wins over a text/plain match in the first.
std::optional<std::vector<std::string>> DesktopDefaultExec(const std::string& mimeType,
                                                           const XdgDirs& dirs) {
    for (const std::string& type : {mimeType, std::string("text/plain")}) {
        for (const std::string& file : AssociationFiles(dirs)) {
            const std::optional<std::string> text = ReadText(file);
            const std::optional<std::string> ids =
                text ? DesktopFileValue(*text, "Default Applications", type) : std::nullopt;
            // An unreadable file or an absent key becomes an empty list and is passed over. With
            // "gone.desktop;here.desktop;", a missing first entry, or one without an Exec value,
            // leaves the choice to the second.
            for (const std::string& id : SplitList(ids.value_or(""), ';')) {
                const std::optional<std::string> entry = DesktopEntry(id, dirs);
                const std::optional<std::string> exec =
                    entry ? DesktopFileValue(*entry, "Desktop Entry", "Exec") : std::nullopt;
                if (exec && !exec->empty()) {
                    return SplitDesktopExec(*exec);
                }
            }
        }
    }
    return std::nullopt;
}
