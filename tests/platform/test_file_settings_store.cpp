// SPDX-License-Identifier: MIT
#include "FileSettingsStore.h"
#include "IniFile.h"
#include "TestFiles.h"
#include "WriteFaults.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What is at a path, for comparing before and after an operation.
std::string Describe(const fs::path& path) {
    // Links are tested first because the checks below follow them: a dangling link would look like
    // nothing, and a loop would make them throw.
    if (fs::is_symlink(path)) {
        return "link to " + fs::read_symlink(path).string();
    }
    if (fs::is_directory(path)) {
        return "folder";
    }
    // A fifo has to be recognised before the file is read, as opening one for reading waits for a
    // writer.
    if (fs::is_fifo(path)) {
        return "fifo";
    }
    return fs::exists(path) ? "file: " + ReadFile(path) : "nothing";
}

// Each call makes a new settings object that owns a store of its own, so nothing held by one can
// answer for another; what they share is the file.
TIniFile OpenSettings(const fs::path& path) {
    return TIniFile(path.string(), std::make_unique<FileSettingsStore>(path.string()));
}

// A write through `ini` to the file at `path` raises the error naming that file and leaves it as
// `before`.
void ExpectWriteRefused(TIniFile& ini, const fs::path& path, const std::string& before,
                        const char* name) {
    try {
        ini.WriteInteger("0", "Left", 2);
        // Not fatal, so the state of the file is still compared below. An exception of another
        // type is not caught here and fails the test.
        ADD_FAILURE() << name << ": no error";
    } catch (const SettingsWriteError& error) {
        // The message names the path the caller gave, so a user sees the file they know.
        EXPECT_EQ(error.what(), path.string() + " に書き込めません") << name;
    }
    EXPECT_EQ(Describe(path), before) << name;
}

class FileSettingsTest : public testing::Test {
protected:
    TemporaryFolder temporary;
    // Initialised from temporary, so it has to be declared after it.
    const fs::path dir = temporary.path();
};

TEST_F(FileSettingsTest, MissingFileReadsDefaultsAndTheFirstWriteCreatesIt) {
    const fs::path path = dir / "tessaro.INI";
    TIniFile ini = OpenSettings(path);
    // Reading a missing file gives the caller's default and must not create anything.
    EXPECT_EQ(ini.ReadString("0", "FormTitle", "LATEX"), "LATEX");
    EXPECT_EQ(ini.ReadInteger("0", "Left", 12), 12);
    EXPECT_FALSE(fs::exists(path));

    ini.WriteString("0", "FormTitle", "タイトル");
    ini.WriteInteger("0", "Left", -3);
    // The text is checked while ini is still open, so both writes must have reached the file by
    // the time they returned. The first also made the section, and the keys stand in the order
    // they were written.
    EXPECT_EQ(ReadFile(path), "[0]\nFormTitle=タイトル\nLeft=-3\n");
    EXPECT_EQ(ini.ReadInteger("0", "Left", 12), -3);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The lock file stays beside the settings after a write, but no temporary may.
    EXPECT_EQ(names, (std::vector<std::string>{"tessaro.INI", "tessaro.INI.lock"}));
}

TEST_F(FileSettingsTest, FailedWriteRaisesTheFileErrorAndLeavesTheOldFile) {
    struct Case {
        const char* name;
        // Builds the obstacle in the case's own folder and returns the path to write to. It runs
        // before the state is described, so the description includes the obstacle.
        std::function<fs::path(const fs::path& folder)> prepare;
    };
    // The obstacles are made of file types rather than permissions, so they also hold for a
    // privileged user. The loop of links must be given up on instead of followed for ever, and the
    // fifo must be refused without waiting for its other end.
    const Case cases[] = {
        {"folder missing",
         [](const fs::path& folder) {
             return folder / "gone" / "a.INI";
         }},
        {"lock refused",
         [](const fs::path& folder) {
             WriteFile(folder / "a.INI", "[0]\nLeft=1\n");
             fs::create_directory(folder / "a.INI.lock");
             return folder / "a.INI";
         }},
        {"path is a folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "a.INI");
             return folder / "a.INI";
         }},
        {"links in a loop",
         [](const fs::path& folder) {
             fs::create_symlink("b.INI", folder / "a.INI");
             fs::create_symlink("a.INI", folder / "b.INI");
             return folder / "a.INI";
         }},
        {"path is a fifo",
         [](const fs::path& folder) {
             ::mkfifo((folder / "a.INI").c_str(), 0600);
             return folder / "a.INI";
         }},
    };
    for (const auto& c : cases) {
        const fs::path folder = dir / c.name;
        fs::create_directory(folder);
        const fs::path path = c.prepare(folder);
        const std::string before = Describe(path);
        TIniFile ini = OpenSettings(path);
        ExpectWriteRefused(ini, path, before, c.name);
    }
}

TEST_F(FileSettingsTest, WriteThroughSymbolicLinksChangesTheFinalTargetAndKeepsTheLinks) {
    struct Case {
        const char* name;
        std::optional<std::string> target;                      // nothing: the links dangle
        std::vector<std::pair<const char*, std::string>> links; // name and where it points
    };
    const std::string absolute = (dir / "real" / "tessaro.INI").string();
    const Case cases[] = {
        {"link to a file", "[0]\nLeft=1\n", {{"tessaro.INI", "real/tessaro.INI"}}},
        {"dangling relative link", std::nullopt, {{"tessaro.INI", "real/tessaro.INI"}}},
        {"dangling absolute link", std::nullopt, {{"tessaro.INI", absolute}}},
        {"chain of links",
         std::nullopt,
         {{"tessaro.INI", "b.INI"}, {"b.INI", "real/../real/tessaro.INI"}}},
    };
    for (const auto& c : cases) {
        // The cases use the same names, so links, target and lock file of the previous one have to
        // go first.
        fs::remove_all(dir);
        fs::create_directories(dir / "real");
        if (c.target) {
            WriteFile(dir / "real" / "tessaro.INI", *c.target);
        }
        for (const auto& [name, to] : c.links) {
            // The text of the link is stored as given. A relative one is resolved from the folder
            // of the link, not from the current folder.
            fs::create_symlink(to, dir / name);
        }

        TIniFile ini = OpenSettings(dir / "tessaro.INI");
        // Through a dangling link the file counts as missing, so the default 0 comes back instead
        // of an error.
        EXPECT_EQ(ini.ReadInteger("0", "Left", 0), c.target ? 1 : 0) << c.name;
        ini.WriteInteger("0", "Top", 2);
        EXPECT_EQ(ini.ReadInteger("0", "Top", 0), 2) << c.name;

        for (const auto& [name, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / name)) << c.name << ": " << name;
            // Renaming a new file onto the link's own path would turn the link into a plain file,
            // so the links must be followed before anything is replaced.
            EXPECT_EQ(fs::read_symlink(dir / name), to) << c.name << ": " << name;
        }
        // An existing target becomes "[0]", "Left=1", "Top=2"; a dangling link gets a new file
        // with "[0]" and "Top=2".
        EXPECT_EQ(ReadFile(dir / "real" / "tessaro.INI"), c.target.value_or("[0]\n") + "Top=2\n")
            << c.name;
        // The lock lies beside the final target, so writers that arrive through different links
        // take the same lock.
        EXPECT_TRUE(fs::exists(dir / "real" / "tessaro.INI.lock")) << c.name;
    }
}

TEST_F(FileSettingsTest, WriteKeepsTheFileMode) {
    const fs::path path = dir / "tessaro.INI";
    WriteFile(path, "[0]\nLeft=1\n");
    // This is mode 0604, which the usual umasks do not produce, so a replacement that did not copy
    // the old mode would be noticed.
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(path, mode);

    OpenSettings(path).WriteInteger("0", "Left", 2);

    EXPECT_EQ(fs::status(path).permissions(), mode);
    EXPECT_EQ(ReadFile(path), "[0]\nLeft=2\n");
}

TEST_F(FileSettingsTest, WritingWhatTheFileHoldsLeavesItUntouched) {
    const fs::path path = dir / "tessaro.INI";
    WriteFile(path, "[0]\nLeft=1\n");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    OpenSettings(path).WriteInteger("0", "Left", 1);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A replaced file has a new inode, so an equal number shows that no new file was put in its
    // place.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";

    OpenSettings(path).WriteInteger("0", "Left", 2);
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A real change does replace the file. The number must differ because the old file still
    // exists while the new one is written beside it.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(path), "[0]\nLeft=2\n");
}

// Sorted because the order of a directory listing is unspecified.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives 0 when the file cannot be examined.
ino_t InodeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A folder that refuses new files (an installed program's, or one the user may not write) with a
// settings file the user may write: the change goes into the file itself.
TEST_F(FileSettingsTest, FolderThatRefusesNewFilesGetsTheFileWrittenInPlace) {
    struct Case {
        const char* name;
        std::string before;
        const char* left;
        std::string after;
    };
    const std::string longValue(5000, 'x');
    // Shrinking goes from 5016 bytes to 17. A write in place that did not also cut the file would
    // leave the rest of the old text after the new.
    const Case cases[] = {
        {"growing", "[0]\nLeft=1\n", "12345", "[0]\nLeft=12345\n"},
        {"shrinking", "[0]\nLeft=" + longValue + "\nTop=3\n", "7", "[0]\nLeft=7\nTop=3\n"},
        {"same length", "[0]\nLeft=1\n", "2", "[0]\nLeft=2\n"},
    };
    for (const auto& c : cases) {
        const fs::path folder = dir / c.name;
        const fs::path path = folder / "tessaro.INI";
        fs::create_directory(folder);
        WriteFile(path, c.before);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        const ino_t inode = InodeOf(path);
        // Created after the file, since the folder takes no new names from here on. Where the
        // restriction has no effect, the skip below ends the whole test and not just this case.
        Unwritable fault({folder});
        if (!fault.Holds()) {
            GTEST_SKIP() << "no folder can be made unwritable here";
        }

        TIniFile ini = OpenSettings(path);
        ini.WriteString("0", "Left", c.left);

        EXPECT_EQ(ReadFile(path), c.after) << c.name;
        EXPECT_EQ(InodeOf(path), inode) << c.name << ": the file was replaced";
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << c.name;
        // Neither a temporary nor a lock file can be made here, so the write has to manage without
        // both.
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"tessaro.INI"}) << c.name;
    }
}

TEST_F(FileSettingsTest, FileThatRefusesChangesRaisesTheErrorAndStaysAsItWas) {
    struct Case {
        const char* name;
        bool fileExists;
        bool folderRefuses;
        bool fileRefuses;
    };
    // In the first case there is a file but it cannot be written in place; in the second there is
    // none to fall back on. Either way the error must be raised.
    const Case cases[] = {
        {"folder and file refuse changes", true, true, true},
        {"a new file in a folder that refuses it", false, true, false},
    };
    for (const auto& c : cases) {
        const fs::path folder = dir / c.name;
        const fs::path path = folder / "tessaro.INI";
        fs::create_directory(folder);
        if (c.fileExists) {
            WriteFile(path, "[0]\nLeft=1\n");
        }
        const std::string before = Describe(path);
        std::vector<fs::path> refusing;
        if (c.folderRefuses) {
            refusing.push_back(folder);
        }
        if (c.fileRefuses) {
            refusing.push_back(path);
        }
        Unwritable fault(refusing);
        if (!fault.Holds()) {
            GTEST_SKIP() << "no file can be made unwritable here";
        }

        TIniFile ini = OpenSettings(path);
        ExpectWriteRefused(ini, path, before, c.name);

        // The same object is used again: a refused write must not keep later ones from succeeding
        // once the obstacle is gone.
        fault.Undo();
        ini.WriteInteger("0", "Left", 2);
        EXPECT_EQ(ini.ReadInteger("0", "Left", 0), 2) << c.name << ": once writable again";
    }
}

TEST_F(FileSettingsTest, FullDiskKeepsTheOldFileUntilSpaceIsFreed) {
    struct Case {
        const char* name;
        bool folderRefusesNewFiles; // written in place rather than replaced
    };
    const Case cases[] = {{"replacing", false}, {"in place", true}};
    for (const auto& c : cases) {
        SmallDisk disk(dir / c.name, std::size_t{64} * 1024);
        if (!disk.Mounted()) {
            GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
        }
        const fs::path path = dir / c.name / "tessaro.INI";
        // Two pages and a little less: the longer value needs a third.
        const std::string value(8000, 'v');
        TIniFile ini = OpenSettings(path);
        // The file now has 8011 bytes, which fit in two pages of 4 KiB (8192). The longer value
        // makes it 8511, so growing it needs space that the full disk does not have.
        ini.WriteString("0", "Value", value);
        const std::string before = ReadFile(path);
        ASSERT_TRUE(disk.Fill()) << c.name;
        // Taken after the disk was filled, so anything the filling added is in both lists.
        const std::vector<std::string> names = NamesIn(dir / c.name);
        // Declared after disk and therefore destroyed before it, also when the test leaves early.
        Unwritable fault(c.folderRefusesNewFiles ? std::vector<fs::path>{dir / c.name}
                                                 : std::vector<fs::path>{});
        if (!fault.Holds()) {
            GTEST_SKIP() << "no folder can be made unwritable here";
        }

        const std::string longer = value + std::string(500, 'w');
        EXPECT_THROW(ini.WriteString("0", "Value", longer), SettingsWriteError) << c.name;
        // Compared with == inside EXPECT_TRUE, so a failure does not print thousands of
        // characters. For the case in place this means that a write that runs out of space must
        // not leave a partly changed file.
        EXPECT_TRUE(ReadFile(path) == before) << c.name << ": the old file stays whole";
        EXPECT_EQ(NamesIn(dir / c.name), names) << c.name << ": nothing is left behind";

        fault.Undo();
        disk.Free();
        ini.WriteString("0", "Value", longer);
        EXPECT_TRUE(ReadFile(path) == "[0]\nValue=" + longer + "\n") << c.name;
    }
}

// The temporaries that writers which died left go with the next write, and at the start of the
// program, which may not write for a long time; nothing else goes, and a start that finds
// nothing to remove makes nothing.
TEST_F(FileSettingsTest, TemporariesOfWritersNoLongerRunningAreRemoved) {
    // A child that ends at once supplies the number of a process that no longer runs.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        ::_exit(0);
    }
    int status = 0;
    // Until it has been collected, an ended child still exists as a zombie and its number would
    // count as in use.
    ASSERT_EQ(::waitpid(ended, &status, 0), ended);
    const std::string dead = std::to_string(ended);
    // The parent of the test is certain to be another process and is expected to outlive the test.
    const std::string running = std::to_string(::getppid());
    const fs::path path = dir / "tessaro.INI";
    const std::vector<std::string> kept = {
        "other.INI.tmp." + dead,         // another file's
        "tessaro.INI.tmp." + running,    // a writer still running
        "tessaro.INI.tmp." + dead + "x", // not the pattern
        "tessaro.INI.tmp.",
        "tessaro.INI.tmp.-" + dead,
    };
    for (const bool atStart : {false, true}) {
        const char* name = atStart ? "at the start" : "by the next writer";
        // The first round leaves a lock file behind, while the second begins by checking that none
        // is made when there is nothing to remove.
        fs::remove_all(dir / "tessaro.INI.lock");
        WriteFile(path, "[0]\nLeft=1\n");
        for (const auto& keptName : kept) {
            WriteFile(dir / keptName, "kept");
        }
        std::vector<std::string> expected = kept;
        expected.push_back("tessaro.INI");
        std::sort(expected.begin(), expected.end());
        if (atStart) {
            FileSettingsStore(path.string()).RemoveLeftovers();
            EXPECT_EQ(NamesIn(dir), expected) << name << ": nothing to remove";
        }
        // With a leftover present the lock file is expected in both rounds: removal at the start
        // of the program goes through the lock as a write does.
        expected.push_back("tessaro.INI.lock");
        std::sort(expected.begin(), expected.end());
        WriteFile(dir / ("tessaro.INI.tmp." + dead), std::string(400000, 'x'));

        if (atStart) {
            FileSettingsStore(path.string()).RemoveLeftovers();
        } else {
            OpenSettings(path).WriteInteger("0", "Left", 2);
        }

        EXPECT_EQ(NamesIn(dir), expected) << name;
        // Cleaning up at the start must leave the settings themselves as they were; only the round
        // that writes changes Left.
        EXPECT_EQ(ReadFile(path), atStart ? "[0]\nLeft=1\n" : "[0]\nLeft=2\n") << name;
    }
}

TEST_F(FileSettingsTest, TwoProcessesWritingAtOnceLoseNoKey) {
    const fs::path path = dir / "tessaro.INI";
    const char* prefixes[] = {"A", "B"};
    const int keysPerProcess = 200;
    // A read on the pipe reports its end once every copy of the writing end is closed. The
    // children close theirs, so the parent's close releases both together.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (const char* prefix : prefixes) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Both start writing only once the parent closes the gate, so their writes overlap.
            ::close(gate[1]);
            char byte;
            // No byte is ever sent: the read returns 0 when the gate opens. It is repeated only
            // when a signal interrupts it.
            while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            int status = 0;
            // An exception must not leave this block, or the child would go on running the
            // parent's test. It becomes exit status 1, and _exit skips the destructors, which
            // would clean up the folder the other processes still use.
            try {
                TIniFile ini = OpenSettings(path);
                for (int i = 0; i < keysPerProcess; ++i) {
                    // Each child keeps one settings object for all its writes, so what it read at
                    // first soon lacks the other's keys. A write must therefore merge its key into
                    // the current file under the lock instead of writing back what it remembers.
                    ini.WriteInteger("0", prefix + std::to_string(i), i);
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t pid : children) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            ASSERT_EQ(errno, EINTR);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    // Opened after both children have ended, so it reads what they left in the file.
    const TIniFile ini = OpenSettings(path);
    std::vector<std::string> lost;
    for (const char* prefix : prefixes) {
        for (int i = 0; i < keysPerProcess; ++i) {
            const std::string key = prefix + std::to_string(i);
            // The values run from 0 to 199, so the default -1 cannot be mistaken for a stored one.
            // A key with a wrong value counts as lost too.
            if (ini.ReadInteger("0", key, -1) != i) {
                lost.push_back(key);
            }
        }
    }
    EXPECT_EQ(lost, std::vector<std::string>());
}

} // namespace
