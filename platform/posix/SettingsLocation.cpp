// SPDX-License-Identifier: MIT
#include "SettingsLocation.h"

#include "RunnerLocation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

} // namespace

std::string SettingsFilePath(const std::string& executablePath) {
    const fs::path exe(executablePath);
    const fs::path beside = exe.parent_path() / (exe.stem().string() + ".INI");
    std::error_code error;
    // A symbolic link there counts as the file, also before its target exists. An installed
    // program never writes where it is installed, also when run by someone who may (root).
    if (!RunsFromInstallation(executablePath) && (fs::exists(fs::symlink_status(beside, error)) ||
                                                  ::access(exe.parent_path().c_str(), W_OK) == 0)) {
        return beside.string();
    }
    const fs::path folder = fs::path(ConfigHome()) / "tessaro";
    fs::create_directories(folder, error);
    return (folder / "tessaro.INI").string();
}

std::string CurrentExecutablePath() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string("tessaro") : exe.string();
}
