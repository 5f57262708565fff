// SPDX-License-Identifier: MIT
#include "DetachedProcess.h"

#include "UniqueDescriptor.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <new>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// The spawn's file actions and attributes, released when they go out of scope.
class SpawnSetup {
public:
    SpawnSetup() {
        error = posix_spawn_file_actions_init(&actions);
        if (const int attributeError = posix_spawnattr_init(&attributes); error == 0) {
            error = attributeError;
        }
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    // The errno of an initialisation that failed, or 0.
    int error = 0;
};

// Waits for the program the collector is told of, if any, and hands on how it ended.
void Collect(const std::shared_future<pid_t>& started, const std::function<void(int)>& ended) {
    pid_t pid = -1;
    try {
        pid = started.get();
    } catch (const std::future_error&) {
        // The start was given up before the program was started.
        return;
    }
    if (pid <= 0) {
        return;
    }
    int status = 0;
    pid_t collected = 0;
    do {
        collected = ::waitpid(pid, &status, 0);
    } while (collected < 0 && errno == EINTR);
    if (collected == pid && ended) {
        ended(status);
    }
}

// The errno value a failed thread start stands for.
int ThreadStartError(const std::system_error& error) {
    const std::error_category& category = error.code().category();
    return category == std::generic_category() || category == std::system_category()
               ? error.code().value()
               : EAGAIN;
}

} // namespace

void StartDetachedThread(std::function<void()> work) {
    std::thread(std::move(work)).detach();
}

std::optional<StartFailure> StartDetached(const std::string& program,
                                          const std::vector<std::string>& argv,
                                          const std::string& directory,
                                          std::function<void(int)> onEnded,
                                          const ThreadStarter& startThread) {
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    for (auto& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    // The folder is opened here, so that a missing folder is told apart from a missing program.
    const UniqueDescriptor folder(
        directory.empty() ? -1 : ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.empty() && folder.get() < 0) {
        return StartFailure{StartFailure::Step::Directory, errno};
    }

    // The collector comes first: a program started without one would stay a zombie. It learns
    // the program's process id once the program runs, or that there is none.
    std::promise<pid_t> started;
    try {
        startThread([pid = started.get_future().share(), ended = std::move(onEnded)] {
            Collect(pid, ended);
        });
    } catch (const std::system_error& error) {
        return StartFailure{StartFailure::Step::Collector, ThreadStartError(error)};
    } catch (const std::bad_alloc&) {
        return StartFailure{StartFailure::Step::Collector, ENOMEM};
    }

    SpawnSetup setup;
    // Each step of the setup may fail (out of memory); a program started without it would get
    // our descriptors or signal state.
    int setupError = setup.error;
    const auto step = [&setupError](int error) {
        if (setupError == 0) {
            setupError = error;
        }
    };
    if (folder.get() >= 0) {
        step(posix_spawn_file_actions_addfchdir_np(&setup.actions, folder.get()));
    }
    // Input from /dev/null; output and error kept, or /dev/null where we have none.
    step(posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) < 0) {
            step(posix_spawn_file_actions_addopen(&setup.actions, fd, "/dev/null", O_WRONLY, 0));
        }
    }
    step(posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1));
    // A session of its own, no signal blocked, and every signal at its default action (handlers
    // are reset by exec, ignored signals would not be).
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    step(posix_spawnattr_setsigmask(&setup.attributes, &none));
    step(posix_spawnattr_setsigdefault(&setup.attributes, &all));
    step(posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                         POSIX_SPAWN_SETSIGDEF));
    if (setupError != 0) {
        started.set_value(-1);
        return StartFailure{StartFailure::Step::Exec, setupError};
    }

    // posix_spawn shares our memory with the new process until it execs, instead of copying
    // the page tables of a large program as fork does, and reports a failed exec.
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                      pointers.data(), environ);
        error != 0) {
        started.set_value(-1);
        return StartFailure{StartFailure::Step::Exec, error};
    }
    started.set_value(pid);
    return std::nullopt;
}
