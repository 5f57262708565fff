// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

// Paths taken apart and joined as text, and the few answers of the file system that every start
// and quit needs (the settings file found, read and written), through POSIX: the standard
// library's file-system part would be paged in for these steps alone.

// The folder a path names its last part in: "/a/b" of "/a/b/c" and of "/a/b/", "/" of "/c",
// nothing of "c".
std::string ParentFolder(const std::string& path);
// The last part: "c" of "/a/b/c", nothing of "/a/b/".
std::string LastPart(const std::string& path);
// The last part without its extension: "tessaro" of "/bin/tessaro" and "/bin/tessaro.exe";
// a name that only starts with a dot (".tessaro"), "." and ".." are kept whole.
std::string Stem(const std::string& path);
// The path without its "." parts, its repeated slashes and each "name/.." (as std::filesystem's
// lexically_normal): "/usr/libexec/x" of "/usr/bin/../libexec/./x"; "." for a path left empty.
std::string NormalPath(const std::string& path);
// name in folder: "/a/b" of "/a" and "b", "/b" of "/" and "b", name itself in no folder.
std::string InFolder(const std::string& folder, const std::string& name);
// What a symbolic link holds; nothing, with errno telling why, for a path that is no link or
// cannot be read.
std::optional<std::string> LinkTarget(const std::string& path);
// The names in a folder, "." and ".." left out; none when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);
// Makes the folder and those above it that are missing; false when it is not there afterwards.
bool MakeFolders(const std::string& folder);
