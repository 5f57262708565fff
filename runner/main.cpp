// SPDX-License-Identifier: MIT
// tessaro-runner [--report CHANNEL TOKEN] -- PROGRAM [ARGUMENT...]
//
// What a terminal window runs for a console program that Tessaro launches: starts PROGRAM with
// exactly the given arguments in the current folder (never through a command interpreter), waits
// for it, reports how it ended to CHANNEL under TOKEN, then ends at once after a success, so the
// window closes as before, or after a failure shows how it ended and waits for Enter, so the
// program's output stays readable.
#include "OutcomeChannel.h"
#include "OutcomeText.h"
#include "UiLanguage.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Invocation {
    std::optional<std::string> channel;
    std::string token;
    // PROGRAM and its arguments: the argument vector it gets.
    std::vector<char*> argv;
};

std::optional<Invocation> ParseInvocation(int argc, char* argv[]) {
    Invocation invocation;
    int next = 1;
    if (next + 2 < argc && std::string_view(argv[next]) == "--report") {
        invocation.channel = argv[next + 1];
        invocation.token = argv[next + 2];
        next += 3;
    }
    if (next + 1 >= argc || std::string_view(argv[next]) != "--") {
        return std::nullopt;
    }
    invocation.argv.assign(argv + next + 1, argv + argc);
    invocation.argv.push_back(nullptr);
    return invocation;
}

volatile sig_atomic_t child = 0;

// A hang-up or termination meant for the terminal's job reaches the program, whose end is then
// reported as usual. The interrupted code may be about to read errno.
void ForwardToProgram(int signal) {
    const int savedErrno = errno;
    if (child > 0) {
        ::kill(child, signal);
    }
    errno = savedErrno;
}

// Interrupts typed at the terminal reach the program itself; the runner outlives them to report.
void IgnoreWhileWaiting(int /*signal*/) {}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// The signals forwarded to the program, held back while child changes: one that arrives between
// the start and the moment child names the program waits and then reaches it, and none reaches a
// process that took the number of the program once it was collected.
class ForwardedSignalsHeld {
public:
    ForwardedSignalsHeld() {
        sigset_t forwarded;
        sigemptyset(&forwarded);
        sigaddset(&forwarded, SIGHUP);
        sigaddset(&forwarded, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &forwarded, &old_);
    }
    ~ForwardedSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    ForwardedSignalsHeld(const ForwardedSignalsHeld&) = delete;
    ForwardedSignalsHeld& operator=(const ForwardedSignalsHeld&) = delete;

private:
    sigset_t old_{};
};

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void WaitForEnter() {
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || byte == '\n') {
            return;
        }
    }
}

// Starts the program in our process group, so that the terminal's job control reaches it, with
// every signal at its default action and none blocked; returns its wait status, or nothing with
// errno's value when it could not start.
std::optional<int> RunProgram(std::vector<char*>& argv, int& error) {
    posix_spawnattr_t attributes;
    if ((error = posix_spawnattr_init(&attributes)) != 0) {
        return std::nullopt;
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    if ((error = posix_spawnattr_setsigmask(&attributes, &none)) != 0 ||
        (error = posix_spawnattr_setsigdefault(&attributes, &all)) != 0 ||
        (error = posix_spawnattr_setflags(&attributes,
                                          POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)) != 0) {
        posix_spawnattr_destroy(&attributes);
        return std::nullopt;
    }
    pid_t pid = 0;
    {
        const ForwardedSignalsHeld held;
        error = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
        if (error == 0) {
            child = pid;
        }
    }
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        return std::nullopt;
    }
    // Waits for the end without collecting the program, so that its number stays its own while
    // signals may still be forwarded to it.
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            error = errno;
            return std::nullopt;
        }
    }
    const ForwardedSignalsHeld held;
    child = 0;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = errno;
            return std::nullopt;
        }
    }
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    std::optional<Invocation> invocation = ParseInvocation(argc, argv);
    if (!invocation) {
        std::fprintf(stderr, "usage: %s [--report CHANNEL TOKEN] -- PROGRAM [ARGUMENT...]\n",
                     argc > 0 ? argv[0] : "tessaro-runner");
        return 2;
    }
    // A parent that ignored SIGCHLD would have the program's end discarded unseen.
    std::signal(SIGCHLD, SIG_DFL);
    Handle(SIGHUP, ForwardToProgram);
    Handle(SIGTERM, ForwardToProgram);
    Handle(SIGINT, IgnoreWhileWaiting);
    Handle(SIGQUIT, IgnoreWhileWaiting);

    int error = 0;
    const std::optional<int> status = RunProgram(invocation->argv, error);
    // A shell's code for a program it could not run.
    const RunOutcome outcome =
        status ? OutcomeOfWaitStatus(*status) : RunOutcome{RunOutcome::Ending::Exited, 127};
    if (invocation->channel) {
        SendOutcomeReport(*invocation->channel, {invocation->token, outcome});
    }
    for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        std::signal(signal, SIG_DFL);
    }
    if (outcome.Succeeded()) {
        return 0;
    }
    if (!status) {
        WriteAll(STDERR_FILENO, std::string(invocation->argv[0]) + ": " +
                                    std::generic_category().message(error) + "\n");
    }
    // The desktop's language, chosen as the program chooses it for its windows.
    const UiLanguage language = ChooseUiLanguage(CurrentLocaleVariables());
    WriteAll(STDOUT_FILENO, "\n" + EndingText(outcome, language) +
                                (language == UiLanguage::English ? " — press Enter to close"
                                                                 : " — Enter キーで閉じます"));
    WaitForEnter();
    return outcome.ending == RunOutcome::Ending::Exited ? outcome.code : 128 + outcome.code;
}
