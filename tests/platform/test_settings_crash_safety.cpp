// SPDX-License-Identifier: MIT
#include "FileSettingsStore.h"
#include "IniFile.h"
#include "TestFiles.h"
#include "WriteFaults.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A settings text of about size bytes whose every line tells old from new.
std::string SettingsText(const std::string& tag, size_t size) {
    std::string text;
    for (int section = 0; text.size() < size; ++section) {
        text += "[" + std::to_string(section) + "]\nFormTitle=" + tag +
                " 論文\nLeft=" + std::to_string(section * 7) + "\n";
    }
    return text;
}

struct StartingPoint {
    const char* name;
    std::optional<std::string> contents; // nothing: no file yet
};

const StartingPoint StartingPoints[] = {
    {"replacing a file", SettingsText("old", 20000)},
    {"first write", std::nullopt},
};

pid_t WaitFor(pid_t pid, int& status) {
    pid_t result;
    while ((result = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return result;
}

// What a traced writer did to a file, in the order it did it.
struct FileAct {
    enum Kind { Write, Flush, Rename } kind;
    std::string path; // as the writer named the file when it opened it
    std::string to;   // the new name, for a rename
};

std::string Describe(const std::vector<FileAct>& acts) {
    std::string text;
    for (const FileAct& act : acts) {
        const char* kinds[] = {"write ", "flush ", "rename "};
        text += std::string("\n  ") + kinds[act.kind] + act.path + (act.to.empty() ? "" : " -> ") +
                act.to;
    }
    return text;
}

// The position of the first act of that kind on that path in [from, to); to when there is none.
size_t Find(const std::vector<FileAct>& acts, FileAct::Kind kind, const std::string& path,
            size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (acts[i].kind == kind && acts[i].path == path) {
            return i;
        }
    }
    return to;
}

// The position of the last act of that kind on that path before to; to when there is none.
size_t FindLast(const std::vector<FileAct>& acts, FileAct::Kind kind, const std::string& path,
                size_t to) {
    for (size_t i = to; i > 0; --i) {
        if (acts[i - 1].kind == kind && acts[i - 1].path == path) {
            return i - 1;
        }
    }
    return to;
}

// The NUL-terminated string at an address of the traced process.
std::string StringIn(pid_t process, std::uint64_t address) {
    std::string text;
    for (;;) {
        errno = 0;
        // ptrace takes an address of the traced process, or a size, in its pointer argument.
        const long word = ::ptrace(PTRACE_PEEKDATA, process,
                                   // NOLINTNEXTLINE(performance-no-int-to-ptr)
                                   reinterpret_cast<void*>(address + text.size()), nullptr);
        if (errno != 0) {
            return text;
        }
        const auto* bytes = reinterpret_cast<const char*>(&word);
        for (size_t i = 0; i < sizeof word; ++i) {
            if (bytes[i] == '\0') {
                return text;
            }
            text += bytes[i];
        }
    }
}

// Runs a traced process that is stopped before its first system call to its end, and returns
// what its successful system calls did to files: writes (and truncations), flushes and renames.
std::vector<FileAct> TraceFileActs(pid_t process, int& status) {
    std::vector<FileAct> acts;
    std::map<std::uint64_t, std::string> open; // descriptor -> path
    __ptrace_syscall_info call{};
    std::uint64_t number = 0;
    std::uint64_t args[6] = {};
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, process, nullptr, nullptr) != 0 ||
            WaitFor(process, status) != process || !WIFSTOPPED(status)) {
            return acts;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80) ||
            // NOLINTNEXTLINE(performance-no-int-to-ptr): the size goes in the pointer argument.
            ::ptrace(PTRACE_GET_SYSCALL_INFO, process, reinterpret_cast<void*>(sizeof call),
                     &call) <= 0) {
            continue;
        }
        if (call.op == PTRACE_SYSCALL_INFO_ENTRY) {
            number = call.entry.nr;
            std::copy(std::begin(call.entry.args), std::end(call.entry.args), std::begin(args));
            continue;
        }
        if (call.op != PTRACE_SYSCALL_INFO_EXIT || call.exit.is_error != 0) {
            continue;
        }
        const auto result = static_cast<std::uint64_t>(call.exit.rval);
        switch (number) {
        case SYS_openat:
            open[result] = StringIn(process, args[1]);
            break;
#ifdef SYS_open
        case SYS_open:
        case SYS_creat:
            open[result] = StringIn(process, args[0]);
            break;
#endif
        case SYS_close:
            open.erase(args[0]);
            break;
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
        case SYS_pwritev:
        case SYS_pwritev2:
        case SYS_ftruncate:
        case SYS_fallocate:
            acts.push_back({FileAct::Write, open[args[0]], {}});
            break;
        case SYS_fsync:
        case SYS_fdatasync:
            acts.push_back({FileAct::Flush, open[args[0]], {}});
            break;
#ifdef SYS_rename
        case SYS_rename:
            acts.push_back(
                {FileAct::Rename, StringIn(process, args[0]), StringIn(process, args[1])});
            break;
#endif
        case SYS_renameat:
        case SYS_renameat2:
            acts.push_back(
                {FileAct::Rename, StringIn(process, args[1]), StringIn(process, args[3])});
            break;
        default:
            break;
        }
    }
}

class SettingsCrashSafetyTest : public testing::Test {
protected:
    fs::path File() const { return folder_.path() / "tessaro.INI"; }

    void Restore(const StartingPoint& start) const {
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            fs::remove(entry.path());
        }
        if (start.contents) {
            WriteFile(File(), *start.contents);
        }
    }

    // What is at the settings path: its whole contents, or nothing.
    std::optional<std::string> Current() const {
        if (!fs::exists(File())) {
            return std::nullopt;
        }
        return ReadFile(File());
    }

    // The temporary file a writer with that process id leaves behind when it dies.
    fs::path TemporaryOf(pid_t writer) const {
        return folder_.path() / ("tessaro.INI.tmp." + std::to_string(writer));
    }

    // In a child process: writes newText through the store and exits.
    [[noreturn]] void WriteNewText() const {
        int status = 0;
        try {
            FileSettingsStore(File().string()).Modify([this](const std::optional<std::string>&) {
                return newText;
            });
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }

    // In a child process: writes the six windows' sections and MAIN as the quit does, and exits.
    [[noreturn]] void WriteEverySection() const {
        int status = 0;
        try {
            TIniFile ini(File().string(), std::make_unique<FileSettingsStore>(File().string()));
            std::vector<TIniSectionWrites> sections;
            for (const char* name : {"0", "1", "2", "3", "4", "5", "MAIN"}) {
                TIniSectionWrites section{name, {}, nullptr};
                section.writes.WriteString("FormTitle", "new");
                section.writes.WriteInteger("Left", 7);
                sections.push_back(std::move(section));
            }
            ini.WriteSections(sections);
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }

    // A writer that comes after a killed one is not held up by it, sees what it left and removes
    // the temporary file it may have left.
    void ExpectLaterWriteSucceeds() const {
        const std::string before = Current().value_or("");
        FileSettingsStore(File().string()).Modify([](const std::optional<std::string>& text) {
            return text.value_or("") + "x";
        });
        EXPECT_EQ(Current(), before + "x");
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"tessaro.INI", "tessaro.INI.lock"}));
    }

    // Starts a writer of newText (or of every section) that stops before it starts, traced at
    // every system call.
    void StartTracedWriter(pid_t& writer, bool everySection = false) const {
        writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
                ::_exit(2);
            }
            ::raise(SIGSTOP);
            if (everySection) {
                WriteEverySection();
            }
            WriteNewText();
        }
        int status = 0;
        ASSERT_EQ(WaitFor(writer, status), writer);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the writer cannot be traced, status " << status;
        ASSERT_EQ(
            ::ptrace(PTRACE_SETOPTIONS, writer, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL),
            0);
    }

    std::string Folder() const { return folder_.path().string(); }

    const std::string newText = SettingsText("new", 30000);

private:
    TemporaryFolder folder_;
};

TEST_F(SettingsCrashSafetyTest, WriterKilledAtEverySystemCallLeavesTheOldOrTheNewFile) {
    for (const auto& start : StartingPoints) {
        std::set<std::optional<std::string>> outcomes;
        bool completed = false;
        for (int stop = 1; !completed; ++stop) {
            ASSERT_LT(stop, 2000) << start.name << ": the write never ends";
            Restore(start);
            pid_t writer = 0;
            ASSERT_NO_FATAL_FAILURE(StartTracedWriter(writer));
            int status = 0;
            // Each entry to and exit from a system call is one stop; the writer dies at stop
            // number `stop`, or completes when it makes fewer.
            for (int stops = 0; stops < stop;) {
                ASSERT_EQ(::ptrace(PTRACE_SYSCALL, writer, nullptr, nullptr), 0);
                ASSERT_EQ(WaitFor(writer, status), writer);
                if (WIFEXITED(status)) {
                    completed = true;
                    break;
                }
                if (WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80)) {
                    ++stops;
                }
            }
            if (completed) {
                EXPECT_EQ(WEXITSTATUS(status), 0) << start.name;
                EXPECT_EQ(Current(), newText) << start.name << ": a completed write";
            } else {
                ::kill(writer, SIGKILL);
                ASSERT_EQ(WaitFor(writer, status), writer);
                ASSERT_TRUE(WIFSIGNALED(status)) << start.name << ", stop " << stop;
                const auto now = Current();
                EXPECT_TRUE(now == start.contents || now == newText)
                    << start.name << ": killed at system call stop " << stop
                    << " leaves a torn file of " << now.value_or("").size() << " bytes";
                outcomes.insert(now);
                ExpectLaterWriteSucceeds();
            }
        }
        // The kills fell both before and after the moment the new file took the old one's place.
        EXPECT_EQ(outcomes, (std::set<std::optional<std::string>>{start.contents, newText}))
            << start.name;
    }
}

TEST_F(SettingsCrashSafetyTest, WriterKilledAfterAnyNumberOfBytesLeavesTheOldFile) {
    std::vector<size_t> limits{0, 1, 2, 511, 4095, 4096, 4097, newText.size() - 1};
    for (size_t limit = 997; limit < newText.size(); limit += 997) {
        limits.push_back(limit);
    }
    for (const auto& start : StartingPoints) {
        for (const size_t limit : limits) {
            Restore(start);
            const pid_t writer = ::fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                // Growing any file past the limit kills the writer with SIGXFSZ.
                const rlimit noCore{0, 0};
                const rlimit fileSize{limit, limit};
                if (::setrlimit(RLIMIT_CORE, &noCore) != 0 ||
                    ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
                    ::_exit(2);
                }
                WriteNewText();
            }
            int status = 0;
            ASSERT_EQ(WaitFor(writer, status), writer);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
                << start.name << ", limit " << limit << ": status " << status;
            EXPECT_EQ(Current(), start.contents)
                << start.name << ": killed after " << limit << " bytes";
            EXPECT_EQ(fs::file_size(TemporaryOf(writer)), limit)
                << start.name << ": the writer died elsewhere than after " << limit << " bytes";
            ExpectLaterWriteSucceeds();
        }
    }
}

// Killing the writer cannot show a missing flush (the page cache outlives the process), so the
// trace does: the new file reaches the disk before it takes the old one's name, and the name
// change reaches it after.
TEST_F(SettingsCrashSafetyTest, ReplaceFlushesTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
    for (const auto& start : StartingPoints) {
        Restore(start);
        pid_t writer = 0;
        ASSERT_NO_FATAL_FAILURE(StartTracedWriter(writer));
        int status = 0;
        const std::vector<FileAct> acts = TraceFileActs(writer, status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << start.name << ": status " << status;
        EXPECT_EQ(Current(), newText) << start.name;

        const std::string temporary = TemporaryOf(writer).string();
        const size_t renamed = Find(acts, FileAct::Rename, temporary, 0, acts.size());
        ASSERT_LT(renamed, acts.size()) << start.name << ": no rename" << Describe(acts);
        EXPECT_EQ(acts[renamed].to, File().string()) << start.name;
        const size_t lastWrite = FindLast(acts, FileAct::Write, temporary, renamed);
        ASSERT_LT(lastWrite, renamed) << start.name << ": nothing written" << Describe(acts);
        EXPECT_LT(Find(acts, FileAct::Flush, temporary, lastWrite + 1, renamed), renamed)
            << start.name << ": the new file is not flushed before the rename" << Describe(acts);
        EXPECT_LT(Find(acts, FileAct::Flush, Folder(), renamed + 1, acts.size()), acts.size())
            << start.name << ": the folder is not flushed after the rename" << Describe(acts);
        EXPECT_EQ(Find(acts, FileAct::Write, temporary, renamed, acts.size()), acts.size())
            << start.name << ": written after the rename" << Describe(acts);
    }
}

// The quit writes all sections at once: one flush of one new file, which then takes the old one's
// place, so that a kill leaves all of them old or all new; and one flush is as slow as one.
TEST_F(SettingsCrashSafetyTest, EverySectionOfTheQuitGoesInOneReplaceWithOneFlush) {
    for (const auto& start : StartingPoints) {
        Restore(start);
        pid_t writer = 0;
        ASSERT_NO_FATAL_FAILURE(StartTracedWriter(writer, true));
        int status = 0;
        const std::vector<FileAct> acts = TraceFileActs(writer, status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << start.name << ": status " << status;
        const std::string text = Current().value_or("");
        for (const char* section : {"[0]\n", "[5]\n", "[MAIN]\nFormTitle=new\nLeft=7\n"}) {
            EXPECT_NE(text.find(section), std::string::npos) << start.name << ": " << section;
        }

        const std::string temporary = TemporaryOf(writer).string();
        std::vector<FileAct> renames;
        std::vector<FileAct> fileFlushes;
        for (const FileAct& act : acts) {
            if (act.kind == FileAct::Rename) {
                renames.push_back(act);
            } else if (act.kind == FileAct::Flush && act.path != Folder()) {
                fileFlushes.push_back(act);
            }
        }
        ASSERT_EQ(renames.size(), 1u) << start.name << Describe(acts);
        EXPECT_EQ(renames[0].path, temporary) << start.name;
        EXPECT_EQ(renames[0].to, File().string()) << start.name;
        ASSERT_EQ(fileFlushes.size(), 1u) << start.name << Describe(acts);
        EXPECT_EQ(fileFlushes[0].path, temporary) << start.name;
    }
}

// A folder that refuses new files gets the file changed in place, and the change flushed after
// the last write.
TEST_F(SettingsCrashSafetyTest, WriteInPlaceFlushesTheFileAfterItsLastChange) {
    const StartingPoint& start = StartingPoints[0];
    Restore(start);
    const Unwritable fault({fs::path(Folder())});
    if (!fault.Holds()) {
        GTEST_SKIP() << "no folder can be made unwritable here";
    }
    pid_t writer = 0;
    ASSERT_NO_FATAL_FAILURE(StartTracedWriter(writer));
    int status = 0;
    const std::vector<FileAct> acts = TraceFileActs(writer, status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(Current(), newText);

    for (const FileAct& act : acts) {
        EXPECT_NE(act.kind, FileAct::Rename) << "the file was replaced" << Describe(acts);
    }
    const size_t lastWrite = FindLast(acts, FileAct::Write, File().string(), acts.size());
    ASSERT_LT(lastWrite, acts.size()) << "nothing written" << Describe(acts);
    EXPECT_LT(Find(acts, FileAct::Flush, File().string(), lastWrite + 1, acts.size()), acts.size())
        << "the file is not flushed after its last write" << Describe(acts);
}

} // namespace
