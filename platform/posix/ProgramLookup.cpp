// SPDX-License-Identifier: MIT
#include "ProgramLookup.h"

#include "RegularFile.h"
#include "ShellLauncher.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Turns a launch target into the absolute path of a program or folder, or into a shell result
// code. LocateTarget splits the cases: a target with a slash goes to LocatePath, a bare name to
// SearchPathFor, which tries PATH's folders in turn. Both classify what they meet through Examine,
// but a path may name a folder while the PATH search passes over one. FindOnPath runs the same
// search and drops the reason for a miss.
enum class Candidate { Executable, NotExecutable, Folder, Missing };

Candidate Examine(const std::string& path, int& error) {
    struct stat status {};
    // stat follows links, so a link whose target is gone counts as Missing with ENOENT. error is
    // set on this branch alone.
    if (::stat(path.c_str(), &status) != 0) {
        error = errno;
        return Candidate::Missing;
    }
    if (S_ISDIR(status.st_mode)) {
        return Candidate::Folder;
    }
    if (!IsExecutableFile(path)) {
        return Candidate::NotExecutable;
    }
    return Candidate::Executable;
}

std::string SearchPath() {
    // A PATH that is set but empty is returned as it is; SearchPathFor then sees one empty entry
    // and looks in the current folder.
    if (const char* path = std::getenv("PATH")) {
        return path;
    }
    // The size confstr reports includes the terminating zero, so the filled buffer can be read as
    // a C string.
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) {
        return "/bin:/usr/bin";
    }
    std::vector<char> buffer(size);
    ::confstr(_CS_PATH, buffer.data(), buffer.size());
    return buffer.data();
}

// The folder part of a path, ignoring trailing slashes: "/a/b/" -> "/a", "/a" -> "/".
std::string ParentOf(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const auto slash = trimmed.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// kind keeps its default, Failure, and path stays empty.
TargetLocation Failure(int code) {
    TargetLocation location;
    location.failure = code;
    return location;
}

TargetLocation Found(TargetLocation::Kind kind, std::string path) {
    TargetLocation location;
    location.kind = kind;
    location.path = std::move(path);
    return location;
}

TargetLocation LocatePath(const std::string& target) {
    const std::string path = AbsolutePath(target);
    int error = 0;
    switch (Examine(path, error)) {
    case Candidate::Executable:
        return Found(TargetLocation::Kind::Program, path);
    case Candidate::Folder:
        return Found(TargetLocation::Kind::Folder, path);
    case Candidate::NotExecutable:
        return Failure(ShellResult::AccessDenied);
    case Candidate::Missing:
        break;
    }
    switch (error) {
    case ENOENT:
        // For a missing "/a/b/c", an existing folder "/a/b" gives FileNotFound (2), otherwise
        // PathNotFound (3).
        return Failure(IsFolder(ParentOf(path)) ? ShellResult::FileNotFound
                                                : ShellResult::PathNotFound);
    case ENOTDIR:
        return Failure(ShellResult::PathNotFound);
    case EACCES:
        return Failure(ShellResult::AccessDenied);
    case ENOMEM:
        return Failure(ShellResult::OutOfMemory);
    default:
        return Failure(ShellResult::FileNotFound);
    }
}

// The first executable called name in PATH's folders; deniedSeen tells whether a file of that name
// was met that may not be executed.
std::optional<std::string> SearchPathFor(const std::string& name, bool& deniedSeen) {
    // An empty name would make each candidate the folder itself, and a slash would lead out of the
    // folder being searched.
    if (name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    const std::string searchPath = SearchPath();
    std::size_t start = 0;
    for (;;) {
        // "/bin::/opt" yields "/bin", "" and "/opt"; the last entry has no colon after it, which
        // also ends the loop.
        const auto colon = searchPath.find(':', start);
        const std::string folder = searchPath.substr(
            start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry means the current folder, as it does for execvp.
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        int error = 0;
        switch (Examine(candidate, error)) {
        case Candidate::Executable:
            return AbsolutePath(candidate);
        case Candidate::NotExecutable:
            // The search goes on, since a later folder may hold an executable of that name. The
            // flag is never cleared here, so callers start it at false.
            deniedSeen = true;
            break;
        case Candidate::Folder:
        case Candidate::Missing:
            break;
        }
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        start = colon + 1;
    }
}

} // namespace

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    std::vector<char> buffer(4096);
    // ERANGE means the buffer is too small: it doubles from 4096 to 8192 and so on. On another
    // error path is returned still relative.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return path;
        }
        buffer.resize(buffer.size() * 2);
    }
    std::string absolute = buffer.data();
    // In the root folder getcwd gives "/", and "bin" must become "/bin", not "//bin".
    if (absolute.back() != '/') {
        absolute += '/';
    }
    return absolute + path;
}

std::optional<std::string> FindOnPath(const std::string& name) {
    bool deniedSeen = false;
    return SearchPathFor(name, deniedSeen);
}

TargetLocation LocateTarget(const std::string& target) {
    // A zero byte would end the C string early and name a different file.
    if (target.empty() || target.find('\0') != std::string::npos) {
        return Failure(ShellResult::FileNotFound);
    }
    if (target.find('/') != std::string::npos) {
        return LocatePath(target);
    }
    bool deniedSeen = false;
    if (auto path = SearchPathFor(target, deniedSeen)) {
        return Found(TargetLocation::Kind::Program, std::move(*path));
    }
    return Failure(deniedSeen ? ShellResult::AccessDenied : ShellResult::FileNotFound);
}
