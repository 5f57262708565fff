#include "FileSettingsStore.h"
#include "IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// What is at a path, for comparing before and after an operation.
std::string Describe(const fs::path& path) {
    if (fs::is_directory(path)) {
        return "folder";
    }
    return fs::exists(path) ? "file: " + ReadFile(path) : "nothing";
}

TIniFile OpenSettings(const fs::path& path) {
    return TIniFile(path.string(), std::make_unique<FileSettingsStore>(path.string()));
}

class FileSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessaro-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(FileSettingsTest, MissingFileReadsDefaultsAndTheFirstWriteCreatesIt) {
    const fs::path path = dir / "tessaro.INI";
    TIniFile ini = OpenSettings(path);
    EXPECT_EQ(ini.ReadString("0", "FormTitle", "LATEX"), "LATEX");
    EXPECT_EQ(ini.ReadInteger("0", "Left", 12), 12);
    EXPECT_FALSE(fs::exists(path));

    ini.WriteString("0", "FormTitle", "タイトル");
    ini.WriteInteger("0", "Left", -3);
    EXPECT_EQ(ReadFile(path), "[0]\nFormTitle=タイトル\nLeft=-3\n");
    EXPECT_EQ(ini.ReadInteger("0", "Left", 12), -3);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"tessaro.INI", "tessaro.INI.lock"}));
}

TEST_F(FileSettingsTest, FailedWriteRaisesTheFileErrorAndLeavesTheOldFile) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> prepare;
    };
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
    };
    for (const auto& c : cases) {
        const fs::path folder = dir / c.name;
        fs::create_directory(folder);
        const fs::path path = c.prepare(folder);
        const std::string before = Describe(path);
        TIniFile ini = OpenSettings(path);
        try {
            ini.WriteInteger("0", "Left", 2);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const SettingsWriteError& error) {
            EXPECT_EQ(error.what(), path.string() + " に書き込めません") << c.name;
        }
        EXPECT_EQ(Describe(path), before) << c.name;
    }
}

TEST_F(FileSettingsTest, WriteThroughSymbolicLinkUpdatesTheTargetAndKeepsTheLink) {
    fs::create_directory(dir / "real");
    WriteFile(dir / "real" / "tessaro.INI", "[0]\nLeft=1\n");
    const fs::path link = dir / "tessaro.INI";
    fs::create_symlink("real/tessaro.INI", link);

    TIniFile ini = OpenSettings(link);
    EXPECT_EQ(ini.ReadInteger("0", "Left", 0), 1);
    ini.WriteInteger("0", "Top", 2);

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/tessaro.INI");
    EXPECT_EQ(ReadFile(dir / "real" / "tessaro.INI"), "[0]\nLeft=1\nTop=2\n");
}

TEST_F(FileSettingsTest, WriteKeepsTheFileMode) {
    const fs::path path = dir / "tessaro.INI";
    WriteFile(path, "[0]\nLeft=1\n");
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
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";

    OpenSettings(path).WriteInteger("0", "Left", 2);
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(path), "[0]\nLeft=2\n");
}

TEST_F(FileSettingsTest, TwoProcessesWritingAtOnceLoseNoKey) {
    const fs::path path = dir / "tessaro.INI";
    const char* prefixes[] = {"A", "B"};
    const int keysPerProcess = 200;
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
            while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            int status = 0;
            try {
                TIniFile ini = OpenSettings(path);
                for (int i = 0; i < keysPerProcess; ++i) {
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

    const TIniFile ini = OpenSettings(path);
    std::vector<std::string> lost;
    for (const char* prefix : prefixes) {
        for (int i = 0; i < keysPerProcess; ++i) {
            const std::string key = prefix + std::to_string(i);
            if (ini.ReadInteger("0", key, -1) != i) {
                lost.push_back(key);
            }
        }
    }
    EXPECT_EQ(lost, std::vector<std::string>());
}

} // namespace
