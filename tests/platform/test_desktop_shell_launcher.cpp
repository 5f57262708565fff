// SPDX-License-Identifier: MIT
#include "DesktopShellLauncher.h"
#include "TestFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <sstream>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

// What one run of a recording script saw.
struct Record {
    // Comes from "pwd -P", so symbolic links in it are resolved.
    std::string folder;
    Words args;
    // Lines of `ls -l /proc/self/fd` as run by the script: its own descriptors plus the one ls
    // opens to read the listing.
    std::vector<std::string> descriptors;
};

// A shell script that records the folder it runs in, its arguments and its open descriptors, one
// record per run, each made visible at once when complete. With exec_rest it then runs its
// arguments after the first one, as a terminal emulator given "-e program args..." does.
class Recorder {
public:
    // The script goes into a bin folder of its own, which a test can put on PATH without the
    // records. The records folder is made here because the script writes into it without creating
    // it. Two recorders in one folder need different names, or they would share both.
    Recorder(const fs::path& folder, const std::string& name, bool execRest = false)
        : script_(folder / "bin" / name), records_(folder / (name + "-records")) {
        fs::create_directories(records_);
        // The descriptor list is written first and the argument file is renamed into place last,
        // so once args.PID is visible both files are complete. Fields end in a NUL, the one byte
        // an argument cannot hold, so blanks and newlines survive. The shell's process number
        // keeps the files of several runs apart.
        std::string text = "#!/bin/sh\n"
                           "dir='" +
                           records_.string() +
                           "'\n"
                           "ls -l /proc/self/fd > \"$dir/fds.$$\"\n"
                           "{ printf '%s\\0' \"$(pwd -P)\"\n"
                           "  for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n"
                           "} > \"$dir/tmp.$$\"\n"
                           "mv \"$dir/tmp.$$\" \"$dir/args.$$\"\n";
        // The shift drops the leading "-e". The exec then replaces the shell with the remaining
        // words, quoted so that they are not split again, and the program inherits the terminal's
        // folder.
        if (execRest) {
            text += "shift\nexec \"$@\"\n";
        }
        WriteFile(script_, text, 0755);
    }

    const fs::path& script() const { return script_; }

    // Waits for count records and returns them; fails the test when they do not come.
    std::vector<Record> WaitForRecords(std::size_t count) const {
        // ShellOpen can return before the script has written anything, hence the wait. The count
        // is a minimum, and a timeout is a non-fatal failure: the records found so far are still
        // returned, so callers that index or count them check the size themselves.
        const bool arrived = WaitUntil([&] { return RecordFiles().size() >= count; });
        EXPECT_TRUE(arrived) << "no record from " << script_;
        std::vector<Record> records;
        // The order is that of the directory listing, not that of the launches.
        for (const auto& file : RecordFiles()) {
            records.push_back(Read(file));
        }
        return records;
    }

    // With no record an empty one is returned, so the caller's comparisons fail normally instead
    // of reading from an empty vector.
    Record WaitForOne() const {
        const auto records = WaitForRecords(1);
        return records.empty() ? Record{} : records.front();
    }

    // Does not wait: it tells how many records are complete at this moment.
    std::size_t RecordCount() const { return RecordFiles().size(); }

private:
    std::vector<fs::path> RecordFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(records_)) {
            // The same folder holds the fds files and, while a script is writing, its tmp file.
            // Counting those would report a run before its record is complete.
            if (entry.path().filename().string().starts_with("args.")) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    // Splits the NUL-ended fields: the first is the folder, the rest are arguments. For "/w", "x"
    // and an empty argument the text is 6 bytes long; the fields start at 0, 3 and 5, and the next
    // start, 6, ends the loop. The empty argument is kept and none is added after the final NUL.
    static Record Read(const fs::path& file) {
        Record record;
        const std::string text = ReadFile(file);
        std::size_t start = 0;
        bool first = true;
        while (start < text.size()) {
            const auto end = text.find('\0', start);
            std::string field = text.substr(start, end - start);
            if (first) {
                record.folder = std::move(field);
                first = false;
            } else {
                record.args.push_back(std::move(field));
            }
            start = end == std::string::npos ? text.size() : end + 1;
        }
        // Five is the length of "args."; what follows is the process number, which names the
        // descriptor list of the same run.
        const std::string pid = file.filename().string().substr(5);
        std::istringstream fds(ReadFile(file.parent_path() / ("fds." + pid)));
        for (std::string line; std::getline(fds, line);) {
            // Descriptor lines show a link and its target. The total that ls prints first has no
            // arrow and is left out.
            if (line.find(" -> ") != std::string::npos) {
                record.descriptors.push_back(line);
            }
        }
        return record;
    }

    fs::path script_;
    fs::path records_;
};

// Whether every child of this process has ended and been collected. Only this process's own
// children are looked at, so other processes coming and going meanwhile cannot disturb it.
bool EveryChildCollected() {
    // WNOHANG keeps the call from blocking. WNOWAIT leaves an ended child uncollected, so looking
    // does not do the launcher's work for it. The call succeeds while there is any child, running
    // or ended, and fails with ECHILD when there is none, which is the state asked for.
    siginfo_t ended{};
    return ::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}

// For tests in which the program is started directly, so that a recorder sees the launcher's own
// arguments and not those of a terminal. The opener can be replaced by a recorder to see what
// would be handed to the desktop.
DesktopShellLauncherOptions NoTerminal(const std::string& opener = "xdg-open") {
    DesktopShellLauncherOptions options;
    options.terminal = "";
    options.opener = opener;
    return options;
}

class DesktopShellLauncherTest : public ::testing::Test {
protected:
    // The blank in the name makes the folder a test of its own: a launcher that passed it through
    // a shell unquoted would end up somewhere else.
    fs::path Work() const { return folder_.path() / "work folder"; }

    void SetUp() override { fs::create_directories(Work()); }

    TemporaryFolder folder_;
};

} // namespace

TEST_F(DesktopShellLauncherTest, ProgramGetsExactlyItsArgumentsInItsFolder) {
    struct Case {
        const char* name;
        // No argument list and an empty one are different requests, but the program must see the
        // same thing for both: no arguments.
        std::optional<Words> args;
    };
    // These are arguments that a shell would split, expand or run. They must arrive byte for byte:
    // "$(touch injected).tex" stays that text, while a shell that evaluated it would leave a file
    // named injected in the folder the program runs in.
    const Case cases[] = {
        {"plain", Words{"paper.tex"}},
        {"no arguments", std::nullopt},
        {"empty argument vector", Words{}},
        {"blanks", Words{"my  paper.tex", " lead", "trail "}},
        {"double and single quotes", Words{"say \"hi\".tex", "it's.tex", "\""}},
        {"command substitution", Words{"$(touch injected).tex", "`touch injected`"}},
        {"semicolon and pipe", Words{"a; touch injected", "b | touch injected", "c && d"}},
        {"newline and tab", Words{"line1\nline2.tex", "a\tb"}},
        {"leading dash stays an argument", Words{"-rf", "--help", "-"}},
        {"percent and placeholders", Words{"100%Best.tex", "%B.%E", "%F"}},
        {"dollar, backslash, glob", Words{"$HOME", "a\\b", "*", "?.tex"}},
        {"empty argument", Words{"", "x", ""}},
        {"multi-byte", Words{"論文 第1章.tex"}},
    };
    DesktopShellLauncher launcher(NoTerminal());
    int round = 0;
    for (const auto& c : cases) {
        // A folder of its own for each round, since WaitForOne would otherwise be satisfied by the
        // record of an earlier case.
        const Recorder recorder(folder_.path() / std::to_string(++round), "record");
        const int result =
            launcher.ShellOpen({recorder.script().string(), c.args, Work().string()});
        // Any value above 32 counts as success here; failures are told by smaller codes.
        EXPECT_GT(result, 32) << c.name;
        const Record record = recorder.WaitForOne();
        EXPECT_EQ(record.args, c.args.value_or(Words{})) << c.name;
        EXPECT_EQ(record.folder, Work().string()) << c.name;
    }
    EXPECT_FALSE(fs::exists(Work() / "injected"));
}

TEST_F(DesktopShellLauncherTest, ProgramOnPathFoundByBareName) {
    const Recorder recorder(folder_.path(), "tessaro-test-recorder");
    const char* systemPath = std::getenv("PATH");
    // The first PATH entry does not exist, so the search has to go on past it. The former PATH
    // stays at the end because the recording script itself calls ls and mv by bare name. The new
    // value is put together before the variable is changed, while systemPath still points at the
    // old one.
    const ScopedEnvironment path("PATH",
                                 "/nonexistent:" + recorder.script().parent_path().string() + ":" +
                                     (systemPath ? systemPath : "/usr/bin:/bin"));
    DesktopShellLauncher launcher(NoTerminal());
    EXPECT_EQ(launcher.ShellOpen({"tessaro-test-recorder", Words{"a b"}, Work().string()}),
              ShellResult::Started);
    const Record record = recorder.WaitForOne();
    EXPECT_EQ(record.args, Words{"a b"});
    EXPECT_EQ(record.folder, Work().string());
}

TEST_F(DesktopShellLauncherTest, WithoutFolderProgramRunsInOurs) {
    const Recorder recorder(folder_.path(), "record");
    DesktopShellLauncher launcher(NoTerminal());
    // A directory that is absent and one that is empty must both mean the launcher's own current
    // folder.
    for (const std::optional<std::string>& directory :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        EXPECT_EQ(launcher.ShellOpen({recorder.script().string(), Words{}, directory}),
                  ShellResult::Started);
    }
    const auto records = recorder.WaitForRecords(2);
    ASSERT_EQ(records.size(), 2U);
    for (const auto& record : records) {
        // Both sides are physical paths, as the current folder is reported without links, so they
        // can be compared as text.
        EXPECT_EQ(record.folder, fs::current_path().string());
    }
}

TEST_F(DesktopShellLauncherTest, FailuresGiveTheShellResultCodes) {
    const fs::path base = folder_.path();
    WriteFile(base / "plain.txt", "not a program\n", 0644);
    WriteFile(base / "script-without-x-bit", "#!/bin/sh\nexit 0\n", 0644);
    WriteFile(base / "junk-with-x-bit", "neither ELF nor script\n", 0755);
    WriteFile(base / "bad-interpreter", "#!/nonexistent/interpreter\n", 0755);
    // The one match on PATH lacks the execute bit. The search must report that as access denied
    // and not as a program that was not found.
    WriteFile(base / "denied-on-path" / "tessaro-denied", "#!/bin/sh\n", 0644);
    const Recorder recorder(base, "record");
    const ScopedEnvironment path("PATH", (base / "denied-on-path").string());

    struct Case {
        const char* name;
        std::string target;
        std::string directory;
        int result;
    };
    // The kernel gives the same error for base/missing and base/no-folder/prog, yet the first must
    // be FileNotFound and the second PathNotFound, so the error number alone cannot decide. A
    // missing interpreter gives that error too, although the script exists. The working folder
    // cases use a runnable target, so their result can come only from the folder.
    const Case cases[] = {
        {"bare name not on PATH", "tessaro-no-such-program", "", ShellResult::FileNotFound},
        {"missing file", (base / "missing").string(), "", ShellResult::FileNotFound},
        {"empty target", "", "", ShellResult::FileNotFound},
        {"missing folder on the way", (base / "no-folder" / "prog").string(), "",
         ShellResult::PathNotFound},
        {"file used as a folder", (base / "plain.txt" / "prog").string(), "",
         ShellResult::PathNotFound},
        {"file without execute permission", (base / "plain.txt").string(), "",
         ShellResult::AccessDenied},
        {"script without execute bit", (base / "script-without-x-bit").string(), "",
         ShellResult::AccessDenied},
        {"bare name on PATH without execute bit", "tessaro-denied", "", ShellResult::AccessDenied},
        {"not a program format", (base / "junk-with-x-bit").string(), "",
         ShellResult::AccessDenied},
        {"script interpreter missing", (base / "bad-interpreter").string(), "",
         ShellResult::FileNotFound},
        {"working folder missing", recorder.script().string(), (base / "gone").string(),
         ShellResult::PathNotFound},
        {"working folder is a file", recorder.script().string(), (base / "plain.txt").string(),
         ShellResult::PathNotFound},
    };
    DesktopShellLauncher launcher(NoTerminal());
    for (const auto& c : cases) {
        // The code comes from ShellOpen itself, so a failure to execute the program has to be
        // known before the call returns, not reported later.
        EXPECT_EQ(launcher.ShellOpen({c.target, Words{"x"}, c.directory}), c.result) << c.name;
    }
    // An argument longer than the kernel takes for one: told as such, not as access denied.
    EXPECT_EQ(launcher.ShellOpen({recorder.script().string(), Words{std::string(200000, 'a')}, ""}),
              ShellResult::ArgumentsTooLong);
    EXPECT_EQ(recorder.RecordCount(), 0U) << "nothing may run when the launch fails";
}

// Without a thread to collect it a program would stay a zombie: the launch is refused instead,
// with the shell's out-of-memory code, and no exception leaves the launcher.
TEST_F(DesktopShellLauncherTest, ACollectorThatCannotStartRefusesTheLaunch) {
    struct Case {
        const char* name;
        std::function<void()> fail;
    };
    // The two kinds of exception that starting a thread can raise: the system refusing a thread,
    // and memory running out.
    const Case cases[] = {
        {"no thread left",
         [] {
             throw std::system_error(
                 std::make_error_code(std::errc::resource_unavailable_try_again));
         }},
        {"no memory",
         [] {
             throw std::bad_alloc();
         }},
    };
    for (const auto& c : cases) {
        const Recorder recorder(folder_.path() / c.name, "record");
        // The recorder is both the program and the opener, so a start by either route would leave
        // its record in the same place.
        DesktopShellLauncherOptions options = NoTerminal(recorder.script().string());
        // Takes the place of the thread start and throws without running the work it was given.
        options.startThread = [&c](const std::function<void()>&) {
            c.fail();
        };
        DesktopShellLauncher failing(options);
        bool told = false;
        // The last member is the callback that tells how a run ended. A refused launch is reported
        // by the return value alone, so the flag must stay false.
        const ShellRequest program{recorder.script().string(), Words{"refused"}, Work().string(),
                                   [&told](const std::optional<RunOutcome>&) {
                                       told = true;
                                   }};
        EXPECT_EQ(failing.ShellOpen(program), ShellResult::OutOfMemory) << c.name;
        // A folder is handed to the opener instead of being run, and that route needs a collector
        // just as much.
        EXPECT_EQ(failing.ShellOpen({Work().string(), std::nullopt, std::nullopt}),
                  ShellResult::OutOfMemory)
            << c.name << ": a folder for the opener";
        EXPECT_FALSE(told) << c.name << ": a launch that failed is never told of";

        // Nothing was started: a later launch that can be collected is the only record.
        DesktopShellLauncher working(NoTerminal());
        EXPECT_EQ(
            working.ShellOpen({recorder.script().string(), Words{"started"}, Work().string()}),
            ShellResult::Started)
            << c.name;
        const auto records = recorder.WaitForRecords(1);
        // A program started by either refused call would add a record with other arguments. The
        // fatal check also protects the access to the first record below.
        ASSERT_EQ(records.size(), 1U) << c.name;
        EXPECT_EQ(records.front().args, Words{"started"}) << c.name;
    }
}

TEST_F(DesktopShellLauncherTest, FoldersAndAddressesGoToTheOpener) {
    struct Case {
        const char* name;
        std::string target;
    };
    // Targets must reach the opener unchanged: a trailing slash is neither added nor removed, and
    // the blank, "&" and "$(z)" in an address are not escaped, split or evaluated.
    const Case cases[] = {
        {"folder", Work().string() + "/"},
        {"folder without trailing slash", Work().string()},
        {"web address", "https://example.org/a b?x=1&y=$(z)"},
        {"plain web address", "http://example.org/"},
        {"mail address", "mailto:someone@example.org"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const Recorder opener(folder_.path() / std::to_string(++round), "opener");
        DesktopShellLauncher launcher(NoTerminal(opener.script().string()));
        // Arguments are for programs; the opener gets the target alone.
        EXPECT_EQ(launcher.ShellOpen({c.target, Words{"--ignored"}, std::nullopt}),
                  ShellResult::Started)
            << c.name;
        EXPECT_EQ(opener.WaitForOne().args, Words{c.target}) << c.name;
    }
}

TEST_F(DesktopShellLauncherTest, RelativeFolderIsOpenedByItsFullPath) {
    const Recorder opener(folder_.path(), "opener");
    DesktopShellLauncher launcher(NoTerminal(opener.script().string()));
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process, so it is changed just for the call and
    // restored before anything is checked. The result is kept in a variable for that reason.
    fs::current_path(folder_.path());
    const int result = launcher.ShellOpen({"work folder/", std::nullopt, std::nullopt});
    fs::current_path(previous);
    EXPECT_EQ(result, ShellResult::Started);
    // The relative "work folder/" becomes the full path and keeps its trailing slash.
    EXPECT_EQ(opener.WaitForOne().args, Words{Work().string() + "/"});
}

TEST_F(DesktopShellLauncherTest, MissingOpenerGives31) {
    // One opener is looked up on PATH and the other is a full path. Both must give NoAssociation
    // rather than FileNotFound, since it is the opener that is missing and not the target.
    DesktopShellLauncher missingByName(NoTerminal("tessaro-no-such-opener"));
    EXPECT_EQ(missingByName.ShellOpen({Work().string(), std::nullopt, std::nullopt}),
              ShellResult::NoAssociation);
    DesktopShellLauncher missingByPath(NoTerminal((folder_.path() / "no-opener").string()));
    EXPECT_EQ(missingByPath.ShellOpen({"https://example.org/", std::nullopt, std::nullopt}),
              ShellResult::NoAssociation);
}

TEST_F(DesktopShellLauncherTest, LeavesNoZombieAfterTenLaunches) {
    const Recorder recorder(folder_.path(), "record");
    DesktopShellLauncher launcher(NoTerminal());
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(launcher.ShellOpen(
                      {recorder.script().string(), Words{std::to_string(i)}, Work().string()}),
                  ShellResult::Started);
    }
    // Ten records prove that all ten programs ran. They do not prove that the programs have ended,
    // because a script writes its record before it exits; hence the further wait below.
    EXPECT_EQ(recorder.WaitForRecords(10).size(), 10U);
    // Each is collected the moment it ends; none stays behind.
    EXPECT_TRUE(WaitUntil(EveryChildCollected)) << "a launched program was not collected";
}

// A Ctrl+C typed in, or the closing of, the terminal that started us must not reach what we
// launched: the program leads a session of its own.
TEST_F(DesktopShellLauncherTest, ProgramRunsInASessionOfItsOwn) {
    const fs::path seen = folder_.path() / "session";
    const fs::path script = folder_.path() / "bin" / "session";
    // Fields 1 and 6 of /proc/PID/stat: the process and its session ("sh" holds no blank).
    WriteFile(script,
              "#!/bin/sh\n"
              "cut -d ' ' -f 1,6 /proc/$$/stat > \"$1.part\"\n"
              "mv \"$1.part\" \"$1\"\n",
              0755);
    DesktopShellLauncher launcher(NoTerminal());
    ASSERT_EQ(launcher.ShellOpen({script.string(), Words{seen.string()}, Work().string()}),
              ShellResult::Started);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(seen); })) << "the program did not run";
    std::istringstream fields(ReadFile(seen));
    pid_t pid = 0;
    pid_t session = 0;
    ASSERT_TRUE(fields >> pid >> session) << ReadFile(seen);
    // A session carries the process number of its leader. "4321 4321" therefore passes, while
    // "4321 900" would mean that the program had stayed in session 900.
    EXPECT_EQ(session, pid) << "the program leads no session";
    EXPECT_NE(session, ::getsid(0)) << "the program shares the launcher's session";
}

TEST_F(DesktopShellLauncherTest, ChildHoldsOnlyTheStandardDescriptors) {
    // A descriptor of ours that would be inherited unless the launcher closes it.
    const fs::path secret = folder_.path() / "secret-descriptor";
    WriteFile(secret, "");
    // Opened without O_CLOEXEC and before the launch, so by default it would pass through both
    // fork and exec.
    const int inheritable = ::open(secret.c_str(), O_RDONLY);
    ASSERT_GE(inheritable, 0);

    const Recorder recorder(folder_.path(), "record");
    DesktopShellLauncher launcher(NoTerminal());
    // The result is checked only after the descriptor has been closed, because a fatal assertion
    // returns from the test at once.
    const int result = launcher.ShellOpen({recorder.script().string(), Words{}, Work().string()});
    ::close(inheritable);
    ASSERT_EQ(result, ShellResult::Started);

    const Record record = recorder.WaitForOne();
    std::vector<int> numbers;
    for (const auto& line : record.descriptors) {
        // The number is the last word before the arrow and the target is what follows it: a line
        // ending in "3 -> /proc/77/fd" gives 3 and "/proc/77/fd".
        const std::string link = line.substr(0, line.find(" -> "));
        const int number = std::stoi(link.substr(link.rfind(' ') + 1));
        const std::string target = line.substr(line.find(" -> ") + 4);
        numbers.push_back(number);
        if (number == 0) {
            EXPECT_EQ(target, "/dev/null") << "input comes from /dev/null";
        }
        if (number > 2) {
            // Only the listing's own handle on /proc/<pid>/fd.
            EXPECT_EQ(target.rfind("/proc/", 0), 0U) << line;
            EXPECT_EQ(target.substr(target.size() - 3), "/fd") << line;
        }
    }
    std::sort(numbers.begin(), numbers.end());
    // A new descriptor takes the lowest free number, so the listing's own handle is 3 just when 0
    // to 2 are open and nothing else is. An inherited descriptor would add a number and a closed
    // standard one would shift the list. The target of 1 is not checked, since the script
    // redirects it to its own file.
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(DesktopShellLauncherTest, ConsoleProgramRunsInsideTheTerminal) {
    // Runs the words after "-e" once it has recorded them, so one launch can be followed through
    // both processes.
    const Recorder terminal(folder_.path(), "fake-terminal", true);
    const Recorder program(folder_.path(), "record");
    DesktopShellLauncherOptions options;
    options.terminal = terminal.script().string();
    DesktopShellLauncher launcher(options);

    const Words args{"my paper.tex", "-x", "$(touch injected)", "a\nb", ""};
    ASSERT_EQ(launcher.ShellOpen({program.script().string(), args, Work().string()}),
              ShellResult::Started);

    const Record inTerminal = terminal.WaitForOne();
    // The terminal must get the program and its arguments as separate words after "-e". Joined
    // into one command line, they would have to be parsed again and the blank, the newline and the
    // empty argument would be lost.
    Words expected{"-e", program.script().string()};
    expected.insert(expected.end(), args.begin(), args.end());
    EXPECT_EQ(inTerminal.args, expected);
    EXPECT_EQ(inTerminal.folder, Work().string());

    const Record run = program.WaitForOne();
    EXPECT_EQ(run.args, args);
    EXPECT_EQ(run.folder, Work().string());
    EXPECT_FALSE(fs::exists(Work() / "injected"));
}

TEST_F(DesktopShellLauncherTest, TerminalChosenThroughTheEnvironment) {
    const Recorder terminal(folder_.path(), "fake-terminal", true);
    const Recorder program(folder_.path(), "record");
    // Set before the launcher is made and kept until the end of the test, so it is in force both
    // at construction and at the launch.
    const ScopedEnvironment chosen("TESSARO_TERMINAL", terminal.script().string());
    DesktopShellLauncher launcher;

    ASSERT_EQ(launcher.ShellOpen({program.script().string(), Words{"a"}, Work().string()}),
              ShellResult::Started);
    EXPECT_EQ(terminal.WaitForOne().args, (Words{"-e", program.script().string(), "a"}));
    EXPECT_EQ(program.WaitForOne().args, Words{"a"});
}

TEST_F(DesktopShellLauncherTest, TerminalItselfAndUnavailableTerminalStartDirectly) {
    // Made without the exec step: in this test the terminal is never asked to run another program.
    const Recorder terminal(folder_.path(), "fake-terminal");
    const Recorder program(folder_.path(), "record");
    {
        // Opening the terminal (the command shell action) must not nest it in another one.
        DesktopShellLauncherOptions options;
        options.terminal = terminal.script().string();
        DesktopShellLauncher launcher(options);
        ASSERT_EQ(launcher.ShellOpen({terminal.script().string(), std::nullopt, Work().string()}),
                  ShellResult::Started);
        const Record record = terminal.WaitForOne();
        // Started like any other program, the terminal would have recorded "-e" and its own path.
        // No arguments means that it was recognised as the terminal.
        EXPECT_EQ(record.args, Words{});
        EXPECT_EQ(record.folder, Work().string());
    }
    {
        DesktopShellLauncherOptions options;
        // This path does not exist. Unlike a missing opener, a missing terminal is no failure: the
        // program is started without it.
        options.terminal = (folder_.path() / "no-terminal").string();
        DesktopShellLauncher launcher(options);
        ASSERT_EQ(launcher.ShellOpen({program.script().string(), Words{"a"}, Work().string()}),
                  ShellResult::Started);
        EXPECT_EQ(program.WaitForOne().args, Words{"a"});
    }
}
