// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Why a detached start failed: the step and its errno value.
struct StartFailure {
    // Collector: the thread that would collect the program could not be started.
    enum class Step { Fork, Directory, Collector, Exec };
    Step step;
    int error;
};

// Runs work on a thread of its own that nobody joins; throws as std::thread does
// (std::system_error, std::bad_alloc) when no thread can be started.
using ThreadStarter = std::function<void(std::function<void()> work)>;
void StartDetachedThread(std::function<void()> work);

// Starts program (a path) with the argument vector argv (argv[0] included) in directory (our own
// folder when empty), as a process on its own: it runs in a session of its own, the caller never
// waits for it, a background thread collects it the moment it ends (so it stays no zombie), and
// it holds none of our descriptors; its input is /dev/null, its output and error are ours.
// Returns as soon as the program has replaced the new process's image, or with the reason it
// could not. onEnded, when given, receives the program's wait status on the collecting thread.
// The collecting thread is started through startThread before the program, so that a program is
// never started without one.
std::optional<StartFailure> StartDetached(const std::string& program,
                                          const std::vector<std::string>& argv,
                                          const std::string& directory,
                                          std::function<void(int)> onEnded = {},
                                          const ThreadStarter& startThread = StartDetachedThread);
