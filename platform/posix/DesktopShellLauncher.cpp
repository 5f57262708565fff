#include "DesktopShellLauncher.h"

#include "DetachedProcess.h"
#include "ProgramKind.h"
#include "ProgramLookup.h"
#include "TerminalEmulator.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "scheme:" at the start, as in "https://..." or "mailto:...": a letter, then letters, digits,
// "+", "-" or "."; two characters at least.
bool HasUrlScheme(const std::string& target) {
    const auto colon = target.find(':');
    if (colon == std::string::npos || colon < 2 || !IsAsciiLetter(target[0])) {
        return false;
    }
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = target[i];
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

int ResultOf(const StartFailure& failure) {
    switch (failure.error) {
    case ENOENT:
        return failure.step == StartFailure::Step::Directory ? ShellResult::PathNotFound
                                                             : ShellResult::FileNotFound;
    case ENOTDIR:
        return ShellResult::PathNotFound;
    case ELOOP:
    case ENAMETOOLONG:
        return ShellResult::FileNotFound;
    case ENOMEM:
    case EAGAIN:
        return ShellResult::OutOfMemory;
    default:
        // EACCES, EPERM, ENOEXEC (not a program format the system runs), ETXTBSY and the like.
        return ShellResult::AccessDenied;
    }
}

int Start(const std::string& program, const std::vector<std::string>& argv,
          const std::string& directory) {
    const auto failure = StartDetached(program, argv, directory);
    return failure ? ResultOf(*failure) : ShellResult::Started;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool HoldsNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

} // namespace

DesktopShellLauncher::DesktopShellLauncher(DesktopShellLauncherOptions options)
    : options_(std::move(options)) {}

int DesktopShellLauncher::ShellOpen(const ShellRequest& request) {
    const std::string directory = request.directory.value_or(std::string());
    if (HoldsNul(directory)) {
        return ShellResult::PathNotFound;
    }
    if (HasUrlScheme(request.target)) {
        return Open(request.target, directory);
    }
    const TargetLocation location = LocateTarget(request.target);
    switch (location.kind) {
    case TargetLocation::Kind::Folder:
        return Open(location.path, directory);
    case TargetLocation::Kind::Program:
        return StartProgram(location.path, request, directory);
    case TargetLocation::Kind::Failure:
        break;
    }
    return location.failure;
}

int DesktopShellLauncher::Open(const std::string& target, const std::string& directory) {
    const TargetLocation opener = LocateTarget(options_.opener);
    if (opener.kind != TargetLocation::Kind::Program) {
        return ShellResult::NoAssociation;
    }
    return Start(opener.path, {options_.opener, target}, directory);
}

int DesktopShellLauncher::StartProgram(const std::string& path, const ShellRequest& request,
                                       const std::string& directory) {
    const std::vector<std::string> args = request.arguments.value_or(std::vector<std::string>());
    for (const auto& arg : args) {
        // The argument would be cut short at the zero byte: refuse rather than pass another one.
        if (HoldsNul(arg)) {
            return ShellResult::AccessDenied;
        }
    }
    if (DetectProgramKind(path) == ProgramKind::Console &&
        !IsTerminalEmulatorName(TerminalIdentity(path))) {
        const std::optional<std::string> terminal =
            options_.terminal ? options_.terminal : FindTerminalEmulator();
        const TargetLocation emulator =
            terminal && !terminal->empty() ? LocateTarget(*terminal) : TargetLocation{};
        // A terminal is never started inside another terminal.
        if (emulator.kind == TargetLocation::Kind::Program && !SameFile(emulator.path, path)) {
            const std::string folder = directory.empty() ? directory : AbsolutePath(directory);
            return Start(
                emulator.path,
                TerminalCommand(emulator.path, TerminalIdentity(emulator.path), path, args, folder),
                directory);
        }
    }
    std::vector<std::string> argv{request.target};
    argv.insert(argv.end(), args.begin(), args.end());
    return Start(path, argv, directory);
}
