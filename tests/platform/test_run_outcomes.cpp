// SPDX-License-Identifier: MIT
#include "DesktopShellLauncher.h"
#include "OutcomeChannel.h"
#include "RecordedRuns.h"
#include "RunnerLocation.h"
#include "TestFiles.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Words = std::vector<std::string>;
using Outcome = std::optional<RunOutcome>;

namespace {

// Follows the end of a launched program back to whoever launched it. A launcher gets a callback
// with each ShellOpen; reports arrive as datagrams on a Unix socket, and DeliverOutcomes turns
// them into calls of that callback, so a test has to keep polling to be told. A launch that cannot
// be watched tells its callback an empty outcome straight away. Other tests leave the launcher out
// and drive the channel, the runner or the search for the runner directly. The fixture points
// XDG_RUNTIME_DIR into a temporary folder before any channel opens.
const RunOutcome Exit0{RunOutcome::Ending::Exited, 0};

// Takes whatever the launcher's channel holds until count outcomes have come or time is up.
std::vector<Outcome> WaitForOutcomes(DesktopShellLauncher& launcher, std::vector<Outcome>& told,
                                     std::size_t count) {
    // Each turn waits at most 5 ms for the descriptor, so the loop neither spins nor blocks for
    // long. The callback given to ShellOpen fills told while DeliverOutcomes runs; it is taken by
    // reference so that the condition sees it grow. When time is up the result is simply too
    // short, and the caller's comparison fails.
    WaitUntil([&] {
        pollfd ready{launcher.OutcomeDescriptor(), POLLIN, 0};
        if (::poll(&ready, 1, 5) == 1) {
            launcher.DeliverOutcomes();
        }
        return told.size() >= count;
    });
    return told;
}

// A raw datagram to the channel, as any process of the user could send it.
bool SendRaw(const std::string& channel, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short, so the path stays terminated
    // whatever its length.
    std::strncpy(address.sun_path, channel.c_str(), sizeof address.sun_path - 1);
    // A datagram goes whole or not at all. Comparing with the size also holds for an empty
    // message, where 0 is success and -1 a failure.
    const bool sent =
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                 sizeof address) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return sent;
}

class RunOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These two may have any mode. The runtime folder below is made with 0700, since the
        // channel passes over one that others can enter.
        fs::create_directories(records_);
        fs::create_directories(work_);
        ::mkdir(runtime_.c_str(), 0700);
    }

    // A launcher whose console programs run through the runner inside terminal (a terminal
    // stand-in that runs "-e program args..." in place) and whose channel is in our runtime folder.
    DesktopShellLauncher MakeLauncher(const fs::path& terminal) const {
        DesktopShellLauncherOptions options;
        // The path need not exist: a test passes one that does not to launch without a usable
        // terminal.
        options.terminal = terminal.string();
        options.runner = TESSARO_RUNNER;
        return DesktopShellLauncher(options);
    }

    fs::path FakeTerminal() const {
        fs::path script = folder_.path() / "bin" / "fake-terminal";
        // The shift drops -e, and exec puts the runner in the shell's place, so its end is the
        // terminal's end. With /dev/null as input, a runner that waits for Enter after a failure
        // reads the end of the file instead of hanging.
        WriteFile(script, "#!/bin/sh\nshift\nexec \"$@\" </dev/null\n", 0755);
        return script;
    }

    // The order of these members matters: the paths are built from folder_ and the environment
    // from the paths. They are destroyed in reverse, so the folder goes last.
    TemporaryFolder folder_;
    fs::path records_ = folder_.path() / "records";
    fs::path work_ = folder_.path() / "work folder";
    fs::path runtime_ = folder_.path() / "runtime";
    ScopedEnvironment runtimeEnvironment_{"XDG_RUNTIME_DIR", runtime_.string()};
    ScopedEnvironment recordsEnvironment_{"TESSARO_TEST_RECORDS", records_.string()};
};

} // namespace

// Runs each program once inside the fake terminal and once with a terminal that does not exist,
// and expects the same outcome and arguments both ways. One launcher serves a whole round, so the
// table also shows that it goes on reporting from launch to launch.
TEST_F(RunOutcomeTest, EveryKindOfProgramReportsHowItEnded) {
    const fs::path script = folder_.path() / "bin" / "script.sh";
    // A shell ends with the status of its last command, so exit 3 from the recording program
    // becomes the script's own 3. The quoted "$@" passes the arguments on unchanged.
    WriteFile(script, "#!/bin/sh\n\"" + std::string(TESSARO_RECORDING_PROGRAM) + "\" \"$@\"\n",
              0755);
    struct Case {
        const char* name;
        std::string program;
        const char* ending;
        RunOutcome outcome;
    };
    const Case cases[] = {
        {"exit 0", TESSARO_RECORDING_PROGRAM, "exit 0", Exit0},
        {"exit 1", TESSARO_RECORDING_PROGRAM, "exit 1", {RunOutcome::Ending::Exited, 1}},
        {"exit 12", TESSARO_RECORDING_PROGRAM, "exit 12", {RunOutcome::Ending::Exited, 12}},
        {"killed", TESSARO_RECORDING_PROGRAM, "signal 9", {RunOutcome::Ending::Signalled, 9}},
        {"script", script.string(), "exit 3", {RunOutcome::Ending::Exited, 3}},
        {"display program",
         TESSARO_RECORDING_DISPLAY_PROGRAM,
         "exit 4",
         {RunOutcome::Ending::Exited, 4}},
    };
    // Nearly all of these would come out changed if a shell read them a second time: the space
    // would split a word, the semicolon would end the command, the quotes and the empty word would
    // vanish. -x would be lost if something on the way took it for its own option.
    const Words args{"my paper.tex", "-x", "$(touch injected)", "a;b", "line\nbreak", "\"q\"", ""};
    for (const bool inTerminal : {true, false}) {
        DesktopShellLauncher launcher =
            inTerminal ? MakeLauncher(FakeTerminal()) : MakeLauncher(folder_.path() / "none");
        for (const auto& c : cases) {
            // Emptied for each case, so that the single run counted below is this one's.
            fs::remove_all(records_);
            fs::create_directories(records_);
            const ScopedEnvironment ending("TESSARO_TEST_ENDING", c.ending);
            std::vector<Outcome> told;
            const int result =
                launcher.ShellOpen({c.program, args, work_.string(), [&](const Outcome& o) {
                                        told.push_back(o);
                                    }});
            // As with ShellExecute on Windows, a result above 32 means that the launch worked.
            ASSERT_GT(result, 32) << c.name;
            const auto outcomes = WaitForOutcomes(launcher, told, 1);
            ASSERT_EQ(outcomes.size(), 1U) << c.name << (inTerminal ? " in the terminal" : "");
            EXPECT_EQ(outcomes[0], c.outcome) << c.name;

            const auto runs = RecordedRuns(records_);
            ASSERT_EQ(runs.size(), 1U) << c.name;
            // A record holds the working folder first and then the arguments, so 8 entries here:
            // the folder and 7 words, the empty one included.
            Words expected{work_.string()};
            expected.insert(expected.end(), args.begin(), args.end());
            EXPECT_EQ(runs[0].folderAndArgs, expected) << c.name;
        }
    }
    // The programs run in work_, so a shell that expanded $(touch injected) there would have left
    // this file.
    EXPECT_FALSE(fs::exists(work_ / "injected"));
}

// The terminal ends without the runner's report: its own failure ends the run, so the window's
// mark does not stay on running for good; a terminal that ends at once with success (one that
// hands the command to a server) leaves the run to the runner's report.
TEST_F(RunOutcomeTest, ATerminalThatEndsWithoutAReportEndsTheRunByItsOwnFailure) {
    struct Case {
        const char* name;
        const char* terminal;
        std::vector<Outcome> told;
    };
    // The first two terminals never start the program, so its exit 5 cannot appear and the
    // terminal's own 1 or signal 9 is told. The third puts the runner in the background and ends
    // with 0; being told 5 shows that this 0 was not taken for the program's outcome.
    const Case cases[] = {
        {"cannot start the runner",
         "#!/bin/sh\nexit 1\n",
         {RunOutcome{RunOutcome::Ending::Exited, 1}}},
        {"killed", "#!/bin/sh\nkill -9 $$\n", {RunOutcome{RunOutcome::Ending::Signalled, 9}}},
        {"hands the command to a server",
         "#!/bin/sh\nshift\n\"$@\" </dev/null >/dev/null &\nexit 0\n",
         {RunOutcome{RunOutcome::Ending::Exited, 5}}},
    };
    for (const auto& c : cases) {
        const fs::path terminal = folder_.path() / "bin" / "terminal";
        WriteFile(terminal, c.terminal, 0755);
        DesktopShellLauncher launcher = MakeLauncher(terminal);
        fs::remove_all(records_);
        fs::create_directories(records_);
        const ScopedEnvironment ending("TESSARO_TEST_ENDING", "exit 5");
        std::vector<Outcome> told;
        ASSERT_GT(launcher.ShellOpen({TESSARO_RECORDING_PROGRAM, Words{}, work_.string(),
                                      [&](const Outcome& o) {
                                          told.push_back(o);
                                      }}),
                  32)
            << c.name;
        EXPECT_EQ(WaitForOutcomes(launcher, told, 1), c.told) << c.name;
    }
}

// Nothing here calls DeliverOutcomes, so the callback has to have run by the time ShellOpen
// returns. The launch itself still counts as a success; std::nullopt only says that no end will be
// reported.
TEST_F(RunOutcomeTest, LaunchesThatCannotBeWatchedSaySoAtOnce) {
    struct Case {
        const char* name;
        DesktopShellLauncherOptions options;
        std::string target;
    };
    DesktopShellLauncherOptions noRunner;
    noRunner.terminal = FakeTerminal().string();
    noRunner.runner = "";
    DesktopShellLauncherOptions opener;
    opener.opener = TESSARO_RECORDING_PROGRAM;
    const Case cases[] = {
        {"console program in a terminal without the runner", noRunner, TESSARO_RECORDING_PROGRAM},
        {"folder handed to the opener", opener, work_.string()},
    };
    for (const auto& c : cases) {
        DesktopShellLauncher launcher(c.options);
        std::vector<Outcome> told;
        ASSERT_GT(launcher.ShellOpen({c.target, Words{}, work_.string(),
                                      [&](const Outcome& o) {
                                          told.push_back(o);
                                      }}),
                  32)
            << c.name;
        EXPECT_EQ(told, std::vector<Outcome>{std::nullopt}) << c.name;
    }
}

TEST_F(RunOutcomeTest, ChannelLivesInAFolderOnlyTheUserCanEnter) {
    struct Case {
        const char* name;
        std::optional<std::string> runtime;
        bool inRuntime;
    };
    // The umask takes bits away from the mode given to mkdir, often leaving 0755, so chmod sets
    // the full 0777 afterwards.
    const fs::path open = folder_.path() / "open";
    ::mkdir(open.c_str(), 0777);
    ::chmod(open.c_str(), 0777);
    const fs::path link = folder_.path() / "link";
    // The link leads to a runtime folder that is accepted under its own path, so only the link can
    // be the reason for the fallback to TMPDIR.
    fs::create_directory_symlink(runtime_, link);
    const fs::path tmp = folder_.path() / "tmp";
    fs::create_directories(tmp);
    const ScopedEnvironment tmpdir("TMPDIR", tmp.string());
    const Case cases[] = {
        {"runtime folder", runtime_.string(), true},
        {"no runtime folder", std::nullopt, false},
        {"relative runtime folder", "runtime", false},
        {"runtime folder open to others", open.string(), false},
        {"runtime folder through a link", link.string(), false},
        {"missing runtime folder", (folder_.path() / "missing").string(), false},
    };
    for (const auto& c : cases) {
        // Laid over the fixture's value for this case; std::nullopt takes the variable away.
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
        // Declared outside the block because it is looked up again once the channel has been
        // destroyed.
        std::string folder;
        {
            const auto channel = OutcomeChannel::Open();
            ASSERT_NE(channel, nullptr) << c.name;
            folder = fs::path(channel->Path()).parent_path().string();
            // The socket lies two levels down, in a folder of the channel's own: below runtime_
            // when that is accepted, otherwise below TMPDIR.
            const fs::path expectedParent = c.inRuntime ? runtime_ : tmp;
            EXPECT_EQ(fs::path(folder).parent_path(), expectedParent) << c.name;
            struct stat status {};
            // lstat does not follow a link, so a link to a folder would fail the next check
            // instead of passing as a folder.
            ASSERT_EQ(::lstat(folder.c_str(), &status), 0) << c.name;
            EXPECT_TRUE(S_ISDIR(status.st_mode)) << c.name;
            EXPECT_EQ(status.st_mode & 0777, 0700U) << c.name;
            EXPECT_EQ(status.st_uid, ::geteuid()) << c.name;
            EXPECT_TRUE(SendOutcomeReport(channel->Path(), {"ab", Exit0})) << c.name;
            // No waiting is needed: a Unix datagram is in the receiver's queue by the time the
            // send returns.
            EXPECT_EQ(channel->Receive(), (std::vector<OutcomeReport>{{"ab", Exit0}})) << c.name;
        }
        // The socket goes with the channel, and so does a folder made for it alone.
        EXPECT_EQ(fs::exists(folder), c.inRuntime) << c.name;
    }
}

// A process number that no process has any longer: a child that has ended and been reaped.
pid_t DeadProcess() {
    // The number is free only after waitpid: a child that has ended but has not been reaped still
    // counts as a process. The child leaves by _exit so that it does not run the exit handlers
    // copied from the test.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A socket file left at path, as a killed receiver leaves its channel.
void LeaveSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind creates the file and close leaves it behind, as only unlinking removes a socket's path.
    // A failed ASSERT returns from this function alone, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// What killed copies left of their channels goes when a channel opens: their sockets in the
// runtime folder and their fresh folders under TMPDIR; nothing of a running process, nothing
// but exact names.
TEST_F(RunOutcomeTest, ChannelsOfKilledCopiesAreRemoved) {
    const std::string dead = std::to_string(DeadProcess());
    // The parent of the test is running and is not the test itself, so its number stands for
    // another live copy.
    const std::string live = std::to_string(::getppid());
    const fs::path tmp = folder_.path() / "tmp";
    fs::create_directories(tmp);
    const ScopedEnvironment tmpdir("TMPDIR", tmp.string());
    const fs::path shared = runtime_ / "tessaro";
    fs::create_directories(shared);
    // create_directories follows the umask; the mode is set to 0700 because the channel's folder
    // is closed to others.
    fs::permissions(shared, fs::perms::owner_all);

    // The flag says whether the socket stays. Kept are those naming a live process and those whose
    // name is not exact: -0x has a tail, my-outcome- has something in front, and tessaro-long123
    // has seven characters after the dash where the others have six. tessaro-mixed1 has a right
    // name and a dead process, but it also gets a file of the user's below, so it is left as it
    // is.
    const std::vector<std::pair<fs::path, bool>> sockets = {
        {shared / ("outcome-" + dead + "-0"), false},
        {shared / ("outcome-" + dead + "-12"), false},
        {shared / ("outcome-" + live + "-0"), true},
        {shared / ("outcome-" + dead + "-0x"), true},
        {shared / ("my-outcome-" + dead + "-0"), true},
        {tmp / "tessaro-AbC123" / ("outcome-" + dead + "-0"), false},
        {tmp / "tessaro-live12" / ("outcome-" + live + "-0"), true},
        {tmp / "tessaro-mixed1" / ("outcome-" + dead + "-0"), true},
        {tmp / "tessaro-long123" / ("outcome-" + dead + "-0"), true},
    };
    for (const auto& [path, kept] : sockets) {
        fs::create_directories(path.parent_path());
        fs::permissions(path.parent_path(), fs::perms::owner_all);
        ASSERT_NO_FATAL_FAILURE(LeaveSocket(path));
    }
    WriteFile(tmp / "tessaro-mixed1" / "notes", "mine");
    // The exact name of a dead process's channel, but a regular file: the name alone must not be
    // enough to remove it.
    WriteFile(shared / ("outcome-" + dead + "-5"), "not a socket");
    // Without a socket inside there is no process number to judge this folder by, so it stays.
    fs::create_directories(tmp / "tessaro-empty1");
    fs::permissions(tmp / "tessaro-empty1", fs::perms::owner_all);

    {
        // Without a runtime folder this channel opens under TMPDIR, and the next one in the
        // runtime folder. The checks come after both, so neither may have removed an entry that is
        // to be kept.
        const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", std::nullopt);
        const auto fallback = OutcomeChannel::Open();
        ASSERT_NE(fallback, nullptr);
    }
    const auto channel = OutcomeChannel::Open();
    ASSERT_NE(channel, nullptr);
    for (const auto& [path, kept] : sockets) {
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), kept) << path;
    }
    // The folder goes along with its dead socket, as nothing else was in it.
    EXPECT_FALSE(fs::exists(tmp / "tessaro-AbC123"));
    EXPECT_TRUE(fs::exists(shared / ("outcome-" + dead + "-5")));
    EXPECT_TRUE(fs::exists(tmp / "tessaro-empty1"));
}

// The launched script runs until the file go appears, so the run is still open while the messages
// come in. An outcome told before that could only have come from one of them.
TEST_F(RunOutcomeTest, ForgedAndGarbledMessagesChangeNothing) {
    DesktopShellLauncher launcher = MakeLauncher(folder_.path() / "none");
    const fs::path sleeper = folder_.path() / "bin" / "wait-for-go";
    const fs::path go = folder_.path() / "go";
    WriteFile(sleeper, "#!/bin/sh\nwhile [ ! -e '" + go.string() + "' ]; do sleep 0.02; done\n",
              0755);
    std::vector<Outcome> told;
    ASSERT_GT(launcher.ShellOpen({sleeper.string(), Words{}, work_.string(),
                                  [&](const Outcome& o) {
                                      told.push_back(o);
                                  }}),
              32);
    // The socket's path is the channel's, in the runtime folder.
    std::string channel;
    // The runtime folder is new for this test and only this launcher has opened a channel in it,
    // so the entry found is its socket.
    for (const auto& entry : fs::directory_iterator(runtime_ / "tessaro")) {
        channel = entry.path().string();
    }
    ASSERT_FALSE(channel.empty());
    // The NUL bytes need their length given, since a string built from the bare literal would stop
    // at the first one and be empty. The last message is empty as well: it is received as 0 bytes,
    // which on a stream would mean the end.
    const std::string messages[] = {
        "0123456789abcdef0123456789abcdef exit 12\n", // a well-formed report for no launch
        "ffff signal 9",
        "garbage",
        std::string("\0\0\0\0", 4),
        std::string(4000, 'a'),
        "\xff\xfe exit 1",
        "",
    };
    for (const auto& message : messages) {
        // Checked because a message that was never sent would let the empty told below pass for
        // nothing.
        EXPECT_TRUE(SendRaw(channel, message));
    }
    launcher.DeliverOutcomes();
    EXPECT_TRUE(told.empty());

    WriteFile(go, "");
    // The true report still gets through, so the messages before it neither blocked the channel
    // nor closed the run.
    EXPECT_EQ(WaitForOutcomes(launcher, told, 1), std::vector<Outcome>{Exit0});
}

// The forged report is well formed and its send has to succeed, yet Receive must come back empty.
// So the refusal has to rest on who sent the message, not on what it says.
TEST_F(RunOutcomeTest, ChannelRefusesAnotherUsersProcess) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "becoming another user needs root";
    }
    const auto channel = OutcomeChannel::Open();
    ASSERT_NE(channel, nullptr);
    constexpr uid_t nobody = 65534;
    // The other user's process gets a socket already addressed to the channel (so the folder's
    // permissions, which would stop it first, are out of the way) and sends a well-formed report.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, channel->Path().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group changes first: once setuid has given up root, setgid would be refused.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(2);
        }
        const std::string forged = FormatOutcomeReport({"ab", {RunOutcome::Ending::Exited, 12}});
        const bool sent =
            ::send(fd, forged.data(), forged.size(), 0) == static_cast<ssize_t>(forged.size());
        // Nor can it reach the channel by its path.
        const bool byPath = SendOutcomeReport(channel->Path(), {"cd", Exit0});
        ::_exit(sent && !byPath ? 0 : 1);
    }
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child exits with 2 when it could not become the other user, and with 1 when its send
    // failed or the path let it in. The number printed is the raw wait status, in which an exit
    // with 2 shows as 512.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(channel->Receive().empty());
    // Our own report still comes through.
    EXPECT_TRUE(SendOutcomeReport(channel->Path(), {"ef", Exit0}));
    EXPECT_EQ(channel->Receive(), (std::vector<OutcomeReport>{{"ef", Exit0}}));
}

// The runner in a terminal's job: a hang-up or a termination sent to it reaches its program,
// whose end is reported all the same; a parent that ignored SIGCHLD changes nothing.
TEST_F(RunOutcomeTest, RunnerPassesSignalsOnAndReportsTheEnd) {
    struct Case {
        const char* name;
        int sent; // 0: none, the program ends by itself
        bool childSignalIgnored;
        const char* script;
        RunOutcome outcome;
    };
    const std::string pidFile = (folder_.path() / "program.pid").string();
    // With sh -c the word after the script becomes $0, here the path of the pid file. exec keeps
    // the process, so the number written is also that of sleep, which catches no signals and ends
    // by the one passed on.
    const std::string waits = "echo $$ >\"$0\"; exec sleep 100";
    const Case cases[] = {
        {"SIGTERM", SIGTERM, false, waits.c_str(), {RunOutcome::Ending::Signalled, SIGTERM}},
        {"SIGHUP", SIGHUP, false, waits.c_str(), {RunOutcome::Ending::Signalled, SIGHUP}},
        {"SIGTERM, SIGCHLD ignored",
         SIGTERM,
         true,
         waits.c_str(),
         {RunOutcome::Ending::Signalled, SIGTERM}},
        {"exit 3, SIGCHLD ignored", 0, true, "exit 3", {RunOutcome::Ending::Exited, 3}},
    };
    for (const auto& c : cases) {
        // A file left by the previous case would end the wait below before this case's program had
        // started.
        fs::remove(pidFile);
        const auto channel = OutcomeChannel::Open();
        ASSERT_NE(channel, nullptr);
        const pid_t runner = ::fork();
        ASSERT_GE(runner, 0);
        if (runner == 0) {
            if (c.childSignalIgnored) {
                // An ignored signal stays ignored across exec. While SIGCHLD is ignored, the
                // system reaps children by itself and waiting yields no status, so a runner that
                // left it so could not learn how its program ended.
                std::signal(SIGCHLD, SIG_IGN);
            }
            // Reading from /dev/null gives the end of the file at once, so a wait for Enter after
            // a failure does not hold the runner up.
            const int nothing = ::open("/dev/null", O_RDWR);
            ::dup2(nothing, STDIN_FILENO);
            ::dup2(nothing, STDOUT_FILENO);
            ::execl(TESSARO_RUNNER, TESSARO_RUNNER, "--report", channel->Path().c_str(), "ab", "--",
                    "/bin/sh", "-c", c.script, pidFile.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (c.sent != 0) {
            // The newline shows that the number has been written whole and that the program is
            // running, so there is something for the signal to be passed on to.
            ASSERT_TRUE(WaitUntil([&] { return ReadFile(pidFile).ends_with("\n"); }))
                << c.name << ": the program did not start";
            ASSERT_EQ(::kill(runner, c.sent), 0) << c.name;
        }
        int status = 0;
        ASSERT_EQ(::waitpid(runner, &status, 0), runner) << c.name;
        // The runner itself has to exit even though it was sent the signal; only its program may
        // die of it.
        EXPECT_TRUE(WIFEXITED(status)) << c.name << ": status " << status;
        EXPECT_EQ(channel->Receive(), (std::vector<OutcomeReport>{{"ab", c.outcome}})) << c.name;
    }
}

// Ctrl+C in the terminal interrupts its whole job, the runner and its program: the program
// ends by it, and the runner lives on to report that and to say so on the screen.
TEST_F(RunOutcomeTest, RunnerOutlivesAnInterruptOfItsJob) {
    const std::string pidFile = (folder_.path() / "program.pid").string();
    const auto channel = OutcomeChannel::Open();
    ASSERT_NE(channel, nullptr);
    // The runner's line in its own language, none being set.
    const ScopedEnvironment noLanguageList("LANGUAGE", std::nullopt);
    const ScopedEnvironment noLocale("LC_ALL", std::nullopt);
    const ScopedEnvironment noMessages("LC_MESSAGES", std::nullopt);
    const ScopedEnvironment noLang("LANG", std::nullopt);
    int input[2];
    int output[2];
    // The copies made by dup2 do not carry O_CLOEXEC, so the runner keeps only its standard input
    // and output. Otherwise it would also hold the writing end of its own input.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    // Both sides call setpgid after the fork because either may run first; the group then exists
    // before the parent signals it.
    const pid_t runner = ::fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
        // The terminal's job: a process group of its own, which the interrupt goes to.
        ::setpgid(0, 0);
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::execl(TESSARO_RUNNER, TESSARO_RUNNER, "--report", channel->Path().c_str(), "ab", "--",
                "/bin/sh", "-c", "echo $$ >\"$0\"; exec sleep 100", pidFile.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(runner, runner);
    ::close(input[0]);
    ::close(output[1]);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(pidFile).ends_with("\n"); }))
        << "the program did not start";
    // A negative number addresses the whole group, so the interrupt reaches the runner and sleep
    // alike, as Ctrl+C would.
    ASSERT_EQ(::kill(-runner, SIGINT), 0);

    const std::string line = "シグナル SIGINT — Enter キーで閉じます";
    std::string shown;
    char buffer[256];
    // The search comes before the read: once the line is there, the runner waits with its output
    // open, and another read would block for good. The whole text is searched because the line may
    // arrive in pieces.
    for (ssize_t got; shown.find(line) == std::string::npos &&
                      (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<size_t>(got));
    }
    const bool waitsForEnter = shown.find(line) != std::string::npos;
    EXPECT_TRUE(waitsForEnter) << "shown: " << shown;
    EXPECT_EQ(channel->Receive(),
              (std::vector<OutcomeReport>{{"ab", {RunOutcome::Ending::Signalled, SIGINT}}}));
    // Without the line the output has ended, and writing to a pipe that nobody reads would raise
    // SIGPIPE and end the test.
    if (waitsForEnter) {
        EXPECT_EQ(::write(input[1], "\n", 1), 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(runner, &status, 0), runner);
    // The runner exits normally with the number a shell would give, 128 + 2 = 130 for SIGINT.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << "status " << status;
    ::close(input[1]);
    ::close(output[0]);
}

// Also when the Tessaro it reports to has quit: its channel is gone. The line is in the
// desktop's language, Japanese where none is set.
TEST_F(RunOutcomeTest, RunnerWaitsForEnterOnlyAfterAFailure) {
    struct Case {
        const char* name;
        const char* ending;
        // What has to appear before the wait for Enter; nullptr: nothing is shown and the runner
        // does not wait.
        const char* line;
        // true: the runner is given --report with the path of a socket that was never made.
        bool reporting;
        // C.UTF-8 names no language, so the Japanese line is expected with it.
        const char* locale = "C.UTF-8";
    };
    const Case cases[] = {
        {"success", "exit 0", nullptr, false},
        {"exit 12", "exit 12", "終了コード 12 — Enter キーで閉じます", false},
        {"killed", "signal 9", "シグナル SIGKILL — Enter キーで閉じます", false},
        {"success, Tessaro gone", "exit 0", nullptr, true},
        {"exit 12, Tessaro gone", "exit 12", "終了コード 12 — Enter キーで閉じます", true},
        {"exit 12, Japanese", "exit 12", "終了コード 12 — Enter キーで閉じます", false,
         "ja_JP.UTF-8"},
        {"exit 12, English", "exit 12", "exit code 12 — press Enter to close", false,
         "en_US.UTF-8"},
        {"killed, German", "signal 9", "signal SIGKILL — press Enter to close", false,
         "de_DE.UTF-8"},
    };
    const std::string gone = (runtime_ / "tessaro" / "outcome-gone").string();
    // LC_ALL already outranks LC_MESSAGES and LANG, but a LANGUAGE list from the session outside
    // could still choose another language.
    const ScopedEnvironment noLanguageList("LANGUAGE", std::nullopt);
    for (const auto& c : cases) {
        const ScopedEnvironment ending("TESSARO_TEST_ENDING", c.ending);
        const ScopedEnvironment locale("LC_ALL", c.locale);
        int input[2];
        int output[2];
        ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        const pid_t runner = ::fork();
        if (runner == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(output[1], STDOUT_FILENO);
            if (c.reporting) {
                ::execl(TESSARO_RUNNER, TESSARO_RUNNER, "--report", gone.c_str(), "ab", "--",
                        TESSARO_RECORDING_PROGRAM, "x", static_cast<char*>(nullptr));
            }
            ::execl(TESSARO_RUNNER, TESSARO_RUNNER, "--", TESSARO_RECORDING_PROGRAM, "x",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        std::string shown;
        char buffer[256];
        // On success the loop ends when the runner does, which works only because the test has
        // closed its own copy of the writing end. After a failure the runner keeps its output open
        // while it waits, so the loop has to stop at the line.
        for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
            shown.append(buffer, static_cast<size_t>(got));
            if (c.line != nullptr && shown.find(c.line) != std::string::npos) {
                break;
            }
        }
        int status = 0;
        // Nothing has been written to the input in this branch, so the runner ended without
        // waiting for Enter.
        if (c.line == nullptr) {
            EXPECT_EQ(shown, "") << c.name;
            EXPECT_EQ(::waitpid(runner, &status, 0), runner) << c.name;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        } else {
            EXPECT_NE(shown.find(c.line), std::string::npos) << c.name << ": " << shown;
            // It waits for Enter: not ended even once the program has.
            EXPECT_EQ(::waitpid(runner, &status, WNOHANG), 0) << c.name;
            // The newline stands for Enter; the waitpid after it returns only if the runner takes
            // it and ends.
            EXPECT_EQ(::write(input[1], "\n", 1), 1);
            EXPECT_EQ(::waitpid(runner, &status, 0), runner) << c.name;
        }
        ::close(input[1]);
        ::close(output[0]);
    }
}

// Builds the layout up one change at a time, so each answer has a single cause: no runner, one
// without execute permission, one that may run, then one beside the program that comes first. A
// folder in that place is passed over although it carries execute bits, and the search goes on to
// the installed runner.
TEST_F(RunOutcomeTest, RunnerFoundBesideTheProgramElseWhereItIsInstalled) {
    const fs::path prefix = folder_.path() / "usr";
    const fs::path program = prefix / "bin" / "tessaro";
    const fs::path beside = prefix / "bin" / RunnerName;
    // Joining a relative path to bin may leave dots in it; bin/../lib, for example, becomes lib.
    // The comparisons below are between strings, so the expected path has to be in its plain form.
    const fs::path installed =
        (prefix / "bin" / TESSARO_RUNNER_FROM_BINDIR / RunnerName).lexically_normal();
    WriteFile(program, "", 0755);
    EXPECT_EQ(FindRunner(program.string()), std::nullopt) << "none";

    WriteFile(installed, "", 0644);
    EXPECT_EQ(FindRunner(program.string()), std::nullopt) << "installed but not executable";
    ::chmod(installed.c_str(), 0755);
    EXPECT_EQ(FindRunner(program.string()), installed.string()) << "installed";

    WriteFile(beside, "", 0755);
    EXPECT_EQ(FindRunner(program.string()), beside.string()) << "beside it first";
    fs::remove(beside);
    fs::create_directory(beside);
    EXPECT_EQ(FindRunner(program.string()), installed.string()) << "a folder is no runner";
}
