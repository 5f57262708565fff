// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// What a launch target names on disk, found the way the Windows shell finds it: a target holding
// a "/" is a path (relative to the current folder), a bare name is looked for on PATH.
struct TargetLocation {
    enum class Kind { Program, Folder, Failure };
    Kind kind = Kind::Failure;
    // The absolute path of the program or folder.
    std::string path;
    // For Failure: the shell result code (file not found, path not found, access denied).
    int failure = 0;
};

TargetLocation LocateTarget(const std::string& target);

// The absolute path of an executable file called name in one of PATH's folders, searched in order
// as execvp does (PATH unset: the system's default path).
std::optional<std::string> FindOnPath(const std::string& name);

// path made absolute against the current folder; an absolute path is returned as it is.
std::string AbsolutePath(const std::string& path);
