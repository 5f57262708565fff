// SPDX-License-Identifier: MIT
#include "PathText.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Splits, normalises and joins paths as strings, and asks the system about links, folder contents
// and missing folders. The text functions never touch the disk, so they work equally on paths that
// don't exist; Stem builds on LastPart, and the rest stand alone. No state is shared, and failures
// come back as empty or false results.
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    // Searching back from the slash skips repeated ones: "/a//b" has its last slash at 3 and its
    // end at 1, giving "/a".
    const size_t end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? std::string("/") : path.substr(0, end + 1);
}

std::string LastPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Stem(const std::string& path) {
    std::string name = LastPart(path);
    const size_t dot = name.rfind('.');
    // In ".." the last dot is at 1, so without its own test the name would be cut to ".".
    if (dot != std::string::npos && dot != 0 && name != "..") {
        name.resize(dot);
    }
    return name;
}

std::string NormalPath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const bool rooted = path.front() == '/';
    std::vector<std::string> kept;
    // Whether the result names a folder by ending in a slash, as "a/" of "a/b/..".
    bool endsInSlash = false;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue;
        }
        const bool up = part == "..";
        // A kept ".." cannot be cancelled by another: "a/../../b" drops "a", keeps the second ".."
        // and gives "../b".
        const bool takesAName = up && !kept.empty() && kept.back() != "..";
        if (takesAName) {
            kept.pop_back();
        }
        // A ".", a ".." that takes a name away and one above the root (where nothing is) leave
        // what is before them naming a folder.
        if (takesAName || part == "." || (up && rooted)) {
            endsInSlash = true;
        } else {
            kept.push_back(part);
            endsInSlash = false;
        }
    }
    if (path.back() == '/') {
        endsInSlash = true;
    }
    if (!kept.empty() && kept.back() == "..") {
        endsInSlash = false;
    }
    std::string normal = rooted ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        normal += (i == 0 ? "" : "/") + kept[i];
    }
    // With nothing kept, a relative "a/.." must not gain a slash, which would turn it into the
    // root.
    if (endsInSlash && !kept.empty()) {
        normal += '/';
    }
    return normal.empty() ? std::string(".") : normal;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

std::optional<std::string> LinkTarget(const std::string& path) {
    // A target may grow between the size asked and the read: read again into more room.
    for (size_t room = 256;; room *= 2) {
        std::string target(room, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), room);
        if (n < 0) {
            return std::nullopt;
        }
        // readlink cuts a long target silently, so a result that fills the buffer may be
        // incomplete: 256 bytes lead to another read with room for 512.
        if (static_cast<size_t>(n) < room) {
            target.resize(static_cast<size_t>(n));
            return target;
        }
    }
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        // Copied because the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    return names;
}

bool MakeFolders(const std::string& folder) {
    // Starting at 1 skips the leading slash: "/a/b" makes "/a", then the whole path once no slash
    // is left.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST also passes for a plain file, so the end result is checked; stat follows links, so a
    // link to a folder counts.
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
