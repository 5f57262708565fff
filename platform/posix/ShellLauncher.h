// SPDX-License-Identifier: MIT
#pragma once

#include "RunOutcome.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What to start: a program with its arguments and working folder, or a folder, web or mail
// address for the desktop's opener.
struct ShellRequest {
    std::string target;
    std::optional<std::vector<std::string>> arguments;
    std::optional<std::string> directory;
    // For a program that the launch started: told how it ended, on the thread that calls
    // ShellOpen, once it has; told nothing (an empty outcome) from within ShellOpen when the
    // launch cannot be watched. Called at most once, never for a launch that failed to start.
    std::function<void(const std::optional<RunOutcome>&)> onEnded{};
};

// Result codes follow the Windows shell: above 32 the launch has started, otherwise one of these.
namespace ShellResult {
constexpr int Started = 42;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int OutOfMemory = 8;
constexpr int NoAssociation = 31;
// The arguments are longer than the system takes for one program (the Windows error of a
// command of the wrong length).
constexpr int ArgumentsTooLong = 24;
} // namespace ShellResult

// Starts whatever the program launches; returns as soon as the launch has started, never waits
// for it.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    virtual int ShellOpen(const ShellRequest& request) = 0;
};
