// SPDX-License-Identifier: MIT
#include "DesktopShellLauncher.h"

#include "OutcomeText.h"
#include "ProgramKind.h"
#include "ProgramLookup.h"
#include "RunnerLocation.h"
#include "SettingsLocation.h"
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
    case E2BIG:
        return ShellResult::ArgumentsTooLong;
    default:
        // EACCES, EPERM, ENOEXEC (not a program format the system runs), ETXTBSY and the like.
        return ShellResult::AccessDenied;
    }
}

int Start(const ThreadStarter& startThread, const std::string& program,
          const std::vector<std::string>& argv, const std::string& directory,
          std::function<void(int)> onEnded = {}) {
    const auto failure = StartDetached(program, argv, directory, std::move(onEnded), startThread);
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

DesktopShellLauncher::DesktopShellLauncher()
    : DesktopShellLauncher(DesktopShellLauncherOptions{}) {}

DesktopShellLauncher::DesktopShellLauncher(DesktopShellLauncherOptions options)
    : options_(std::move(options)),
      runner_(options_.runner ? *options_.runner
                              : FindRunner(CurrentExecutablePath()).value_or(std::string())),
      channel_(OutcomeChannel::Open()) {}

int DesktopShellLauncher::OutcomeDescriptor() const {
    return channel_ ? channel_->Descriptor() : -1;
}

void DesktopShellLauncher::DeliverOutcomes() {
    if (!channel_) {
        return;
    }
    for (const OutcomeReport& report : channel_->Receive()) {
        const auto found = watched_.find(report.token);
        if (found == watched_.end()) {
            continue;
        }
        const auto onEnded = std::move(found->second);
        watched_.erase(found);
        onEnded(report.outcome);
    }
}

int DesktopShellLauncher::ShellOpen(const ShellRequest& request) {
    const std::string directory = request.directory.value_or(std::string());
    if (HoldsNul(directory)) {
        return ShellResult::PathNotFound;
    }
    int result = ShellResult::FileNotFound;
    if (HasUrlScheme(request.target)) {
        result = Open(request.target, directory);
    } else {
        const TargetLocation location = LocateTarget(request.target);
        switch (location.kind) {
        case TargetLocation::Kind::Folder:
            result = Open(location.path, directory);
            break;
        case TargetLocation::Kind::Program:
            return StartProgram(location.path, request, directory);
        case TargetLocation::Kind::Failure:
            return location.failure;
        }
    }
    // What the opener starts is not ours to watch.
    if (result > 32 && request.onEnded) {
        request.onEnded(std::nullopt);
    }
    return result;
}

int DesktopShellLauncher::Open(const std::string& target, const std::string& directory) {
    const TargetLocation opener = LocateTarget(options_.opener);
    if (opener.kind != TargetLocation::Kind::Program) {
        return ShellResult::NoAssociation;
    }
    return Start(options_.startThread, opener.path, {options_.opener, target}, directory);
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
    const std::string token = request.onEnded && channel_ ? NewLaunchToken() : std::string();
    bool watched = false;
    int result = 0;
    std::optional<TargetLocation> emulator;
    if (DetectProgramKind(path) == ProgramKind::Console &&
        !IsTerminalEmulatorName(TerminalIdentity(path))) {
        const std::optional<std::string> terminal =
            options_.terminal ? options_.terminal : FindTerminalEmulator();
        const TargetLocation found =
            terminal && !terminal->empty() ? LocateTarget(*terminal) : TargetLocation{};
        // A terminal is never started inside another terminal.
        if (found.kind == TargetLocation::Kind::Program && !SameFile(found.path, path)) {
            emulator = found;
        }
    }
    if (emulator) {
        // In the terminal the runner starts the program with the same arguments in the same
        // folder, tells how it ended and keeps the window open after a failure.
        std::string program = path;
        std::vector<std::string> programArgs = args;
        if (!runner_.empty()) {
            program = runner_;
            programArgs.clear();
            if (!token.empty()) {
                programArgs = {"--report", channel_->Path(), token};
                watched = true;
            }
            programArgs.emplace_back("--");
            programArgs.push_back(path);
            programArgs.insert(programArgs.end(), args.begin(), args.end());
        }
        const std::string folder = directory.empty() ? directory : AbsolutePath(directory);
        std::function<void(int)> terminalEnded;
        if (watched) {
            // A terminal that failed (it could not start the runner, or was killed) leaves no
            // report: its own failure ends the run instead. The runner's report, sent before the
            // terminal can end, comes first and counts; a terminal that hands the command to a
            // server and ends at once with success leaves the run to the runner's report.
            terminalEnded = [channelPath = channel_->Path(), token](int status) {
                if (const RunOutcome outcome = OutcomeOfWaitStatus(status); !outcome.Succeeded()) {
                    SendOutcomeReport(channelPath, {token, outcome});
                }
            };
        }
        result = Start(options_.startThread, emulator->path,
                       TerminalCommand(emulator->path, TerminalIdentity(emulator->path), program,
                                       programArgs, folder),
                       directory, std::move(terminalEnded));
    } else {
        std::vector<std::string> argv{request.target};
        argv.insert(argv.end(), args.begin(), args.end());
        std::function<void(int)> collected;
        if (!token.empty()) {
            // Reported over the channel like the runner's reports, so that every outcome reaches
            // the caller's thread the same way; a channel already closed simply refuses it.
            collected = [channelPath = channel_->Path(), token](int status) {
                SendOutcomeReport(channelPath, {token, OutcomeOfWaitStatus(status)});
            };
            watched = true;
        }
        result = Start(options_.startThread, path, argv, directory, std::move(collected));
    }
    if (result > 32 && request.onEnded) {
        if (watched) {
            watched_.emplace(token, request.onEnded);
        } else {
            request.onEnded(std::nullopt);
        }
    }
    return result;
}
