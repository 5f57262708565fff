// SPDX-License-Identifier: MIT
#include "SettingsLocation.h"

#include "PathText.h"
#include "RunnerLocation.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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
    const std::string folderOfExe = ParentFolder(executablePath);
    std::string beside = InFolder(folderOfExe, Stem(executablePath) + ".INI");
    struct stat status {};
    // A symbolic link there counts as the file, also before its target exists. An installed
    // program never writes where it is installed, also when run by someone who may (root).
    if (!RunsFromInstallation(executablePath) &&
        (::lstat(beside.c_str(), &status) == 0 || ::access(folderOfExe.c_str(), W_OK) == 0)) {
        return beside;
    }
    const std::string folder = InFolder(ConfigHome(), "tessaro");
    MakeFolders(folder);
    return InFolder(folder, "tessaro.INI");
}

std::string CurrentExecutablePath() {
    return LinkTarget("/proc/self/exe").value_or("tessaro");
}
