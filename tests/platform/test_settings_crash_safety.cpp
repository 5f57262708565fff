#include "FileSettingsStore.h"
#include "TestFiles.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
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
            const pid_t writer = ::fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
                    ::_exit(2);
                }
                ::raise(SIGSTOP);
                WriteNewText();
            }
            int status = 0;
            ASSERT_EQ(WaitFor(writer, status), writer);
            ASSERT_TRUE(WIFSTOPPED(status)) << "the writer cannot be traced, status " << status;
            ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, writer, nullptr,
                               PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL),
                      0);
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

} // namespace
