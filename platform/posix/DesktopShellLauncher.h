// SPDX-License-Identifier: MIT
#pragma once

#include "DetachedProcess.h"
#include "OutcomeChannel.h"
#include "ShellLauncher.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct DesktopShellLauncherOptions {
    // The terminal emulator for console programs (a name on PATH or a path); empty: none, so
    // console programs start without a window. Unset: FindTerminalEmulator() at each launch.
    std::optional<std::string> terminal;
    // The desktop's opener for folders and web and mail addresses.
    std::string opener = "xdg-open";
    // The runner a terminal starts for a console program, which runs it, reports how it ended and
    // keeps the terminal open after a failure (a path); empty: none, the terminal runs the
    // program itself. Unset: FindRunner() for the running executable.
    std::optional<std::string> runner;
    // Starts the threads that collect the programs started; a launch whose collector cannot be
    // started is refused before its program starts.
    ThreadStarter startThread = StartDetachedThread;
};

// The shell launcher of a Linux desktop. A program (a path, or a bare name found on PATH) is
// started directly with the request's argument vector in the request's folder, never through a
// command interpreter; a console program is started inside a new terminal emulator window. A
// folder or an address with a scheme ("https:", "mailto:") is handed to the desktop's opener.
// Nothing started is waited for or left as a zombie, and it inherits none of our descriptors.
// How a watched program ended comes back over an outcome channel private to the user, from the
// runner in its terminal or from the thread that collects a program started without one.
class DesktopShellLauncher final : public ShellLauncher {
public:
    DesktopShellLauncher();
    explicit DesktopShellLauncher(DesktopShellLauncherOptions options);

    int ShellOpen(const ShellRequest& request) override;

    // Turns readable when outcomes have arrived; negative when there is no channel.
    int OutcomeDescriptor() const;
    // Hands the outcomes that have arrived to their launches; never blocks. Reports for no
    // launch of ours are dropped.
    void DeliverOutcomes();

private:
    int Open(const std::string& target, const std::string& directory);
    int StartProgram(const std::string& path, const ShellRequest& request,
                     const std::string& directory);

    DesktopShellLauncherOptions options_;
    std::string runner_;
    std::unique_ptr<OutcomeChannel> channel_;
    // The launches whose outcome is still to come, by token.
    std::unordered_map<std::string, std::function<void(const std::optional<RunOutcome>&)>> watched_;
};
