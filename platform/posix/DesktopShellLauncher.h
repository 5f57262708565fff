#pragma once

#include "ShellLauncher.h"

#include <optional>
#include <string>

struct DesktopShellLauncherOptions {
    // The terminal emulator for console programs (a name on PATH or a path); empty: none, so
    // console programs start without a window. Unset: FindTerminalEmulator() at each launch.
    std::optional<std::string> terminal;
    // The desktop's opener for folders and web and mail addresses.
    std::string opener = "xdg-open";
};

// The shell launcher of a Linux desktop. A program (a path, or a bare name found on PATH) is
// started directly with the request's argument vector in the request's folder, never through a
// command interpreter; a console program is started inside a new terminal emulator window. A
// folder or an address with a scheme ("https:", "mailto:") is handed to the desktop's opener.
// Nothing started is waited for or left as a zombie, and it inherits none of our descriptors.
class DesktopShellLauncher final : public ShellLauncher {
public:
    DesktopShellLauncher() = default;
    explicit DesktopShellLauncher(DesktopShellLauncherOptions options);

    int ShellOpen(const ShellRequest& request) override;

private:
    int Open(const std::string& target, const std::string& directory);
    int StartProgram(const std::string& path, const ShellRequest& request,
                     const std::string& directory);

    DesktopShellLauncherOptions options_;
};
