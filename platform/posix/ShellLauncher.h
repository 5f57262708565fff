#pragma once

#include <optional>
#include <string>
#include <vector>

// What to start: a program with its arguments and working folder, or a folder, web or mail
// address for the desktop's opener.
struct ShellRequest {
    std::string target;
    std::optional<std::vector<std::string>> arguments;
    std::optional<std::string> directory;
};

// Result codes follow the Windows shell: above 32 the launch has started, otherwise one of these.
namespace ShellResult {
constexpr int Started = 42;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int OutOfMemory = 8;
constexpr int NoAssociation = 31;
} // namespace ShellResult

// Starts whatever the program launches; returns as soon as the launch has started, never waits
// for it.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    virtual int ShellOpen(const ShellRequest& request) = 0;
};
