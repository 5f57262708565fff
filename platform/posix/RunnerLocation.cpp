#include "RunnerLocation.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsExecutableFile(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace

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
            return candidate.lexically_normal().string();
        }
    }
    return std::nullopt;
}
