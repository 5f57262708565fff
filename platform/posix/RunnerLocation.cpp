// SPDX-License-Identifier: MIT
#include "RunnerLocation.h"

#include "PathText.h"
#include "RegularFile.h"

// Both are asked at every start: the paths are text, not std::filesystem's (see PathText.h).
bool RunsFromInstallation(const std::string& executablePath) {
    const std::string folder = ParentFolder(executablePath);
    return !IsExecutableFile(InFolder(folder, RunnerName)) &&
           IsExecutableFile(InFolder(InFolder(folder, TESSARO_RUNNER_FROM_BINDIR), RunnerName));
}

std::optional<std::string> FindRunner(const std::string& executablePath) {
    const std::string folder = ParentFolder(executablePath);
    // TESSARO_RUNNER_FROM_BINDIR: the install rule's libexec folder, relative to the bin folder.
    for (const std::string& candidate :
         {InFolder(folder, RunnerName),
          InFolder(InFolder(folder, TESSARO_RUNNER_FROM_BINDIR), RunnerName)}) {
        if (IsExecutableFile(candidate)) {
            return NormalPath(candidate);
        }
    }
    return std::nullopt;
}
