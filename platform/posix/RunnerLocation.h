// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// The runner that a terminal starts for a console program, shipped with the program: beside the
// executable (a build, or a copy in a folder of its own), else where an installed program keeps
// it (the libexec folder relative to the executable's folder). Nothing when neither exists.
std::optional<std::string> FindRunner(const std::string& executablePath);

// Whether the executable is an installed program (by a package or `cmake --install`): its runner
// stands in the installation's libexec folder and not beside it. A copy the user placed in a
// folder of their own, or a build, has the runner beside it.
bool RunsFromInstallation(const std::string& executablePath);

// The runner's file name.
inline constexpr const char* RunnerName = "tessaro-runner";
