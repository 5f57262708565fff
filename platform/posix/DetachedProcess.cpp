#include "DetachedProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the new process sends back through the report pipe when a step fails.
struct ChildReport {
    int step;
    int error;
};

void Report(int fd, StartFailure::Step step, int error) {
    const ChildReport report{static_cast<int>(step), error};
    while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

// Everything the new process needs, prepared before the fork: after it, only calls that are safe
// in the child of a threaded process may run.
struct ExecPlan {
    const char* program;
    char* const* argv;
    const char* directory;
    int reportFd;
    int descriptorLimit;
};

void ResetSignals() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Handlers are reset by exec, ignored signals are not.
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            sigemptyset(&standard.sa_mask);
            sigaction(signal, &standard, nullptr);
        }
    }
}

// Input from /dev/null; output and error kept, or /dev/null where we have none.
void SetStandardDescriptors() {
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull < 0) {
        return;
    }
    ::dup2(devNull, STDIN_FILENO);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) < 0) {
            ::dup2(devNull, fd);
        }
    }
    if (devNull > STDERR_FILENO) {
        ::close(devNull);
    }
}

// Every descriptor above the standard three closes on exec, including the report pipe, whose
// closing tells the parent that exec succeeded.
void CloseOnExecAbove2(int descriptorLimit) {
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
        return;
    }
    for (int fd = 3; fd < descriptorLimit; ++fd) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

[[noreturn]] void RunProgram(const ExecPlan& plan) {
    ResetSignals();
    ::setsid();
    if (plan.directory != nullptr && ::chdir(plan.directory) != 0) {
        Report(plan.reportFd, StartFailure::Step::Directory, errno);
        ::_exit(127);
    }
    SetStandardDescriptors();
    CloseOnExecAbove2(plan.descriptorLimit);
    ::execve(plan.program, plan.argv, environ);
    Report(plan.reportFd, StartFailure::Step::Exec, errno);
    ::_exit(127);
}

// A pipe whose ends close on exec and lie above the standard descriptors, so that setting up the
// child's standard descriptors cannot touch them. Returns 0 or the errno value of the failure.
int OpenReportPipe(int fds[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return errno;
    }
    int error = 0;
    for (int i = 0; i < 2; ++i) {
        if (fds[i] <= STDERR_FILENO) {
            const int moved = ::fcntl(fds[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            if (moved < 0 && error == 0) {
                error = errno;
            }
            ::close(fds[i]);
            fds[i] = moved;
        }
    }
    if (error != 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0) {
                ::close(fds[i]);
            }
        }
    }
    return error;
}

} // namespace

std::optional<StartFailure> StartDetached(const std::string& program,
                                          const std::vector<std::string>& argv,
                                          const std::string& directory) {
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    for (auto& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    int report[2];
    if (const int error = OpenReportPipe(report); error != 0) {
        return StartFailure{StartFailure::Step::Fork, error};
    }
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    const ExecPlan plan{program.c_str(), pointers.data(),
                        directory.empty() ? nullptr : directory.c_str(), report[1],
                        static_cast<int>(std::clamp<long>(openMax, 1024, 1 << 20))};

    // The middle process exits as soon as it has forked the program, so the program is adopted
    // by init and we only wait for the middle one, which takes no time.
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return StartFailure{StartFailure::Step::Fork, error};
    }
    if (middle == 0) {
        const pid_t child = ::_Fork();
        if (child == 0) {
            RunProgram(plan);
        }
        if (child < 0) {
            Report(plan.reportFd, StartFailure::Step::Fork, errno);
        }
        ::_exit(0);
    }

    ::close(report[1]);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    ChildReport received{};
    std::size_t got = 0;
    while (got < sizeof received) {
        const ssize_t n =
            ::read(report[0], reinterpret_cast<char*>(&received) + got, sizeof received - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(report[0]);
    if (got < sizeof received) {
        return std::nullopt;
    }
    return StartFailure{static_cast<StartFailure::Step>(received.step), received.error};
}
