// SPDX-License-Identifier: MIT
#include "RunnerLocation.h"

#include "RegularFile.h"

#include <filesystem>

namespace fs = std::filesystem;

// Both functions look in the same two places, beside the executable and in the libexec folder, and
// a runner beside it takes precedence: FindRunner returns that one, and RunsFromInstallation is
// then false.
bool RunsFromInstallation(const std::string& executablePath) {
    const fs::path folder = fs::path(executablePath).parent_path();
    return !IsExecutableFile(folder / RunnerName) &&
           IsExecutableFile(folder / TESSARO_RUNNER_FROM_BINDIR / RunnerName);
}

std::optional<std::string> FindRunner(const std::string& executablePath) {
    const fs::path folder = fs::path(executablePath).parent_path();
    // TESSARO_RUNNER_FROM_BINDIR: the install rule's libexec folder, relative to the bin folder.
    for (const fs::path& candidate :
         {folder / RunnerName, folder / TESSARO_RUNNER_FROM_BINDIR / RunnerName}) {
        if (IsExecutableFile(candidate)) {
            // Folds any ".." by text alone, without resolving links: "/usr/bin/../libexec/x"
            // becomes "/usr/libexec/x".
            return candidate.lexically_normal().string();
        }
    }
    return std::nullopt;
}
