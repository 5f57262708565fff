#include "SettingsLocation.h"
#include "TestFiles.h"
#include "WriteFaults.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

class SettingsLocationTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(root / "bin"); }

    TemporaryFolder temporary;
    const fs::path root = temporary.path();
    const ScopedEnvironment configHome{"XDG_CONFIG_HOME", (root / "config").string()};
};

TEST_F(SettingsLocationTest, BesideAWritableExecutable) {
    EXPECT_EQ(SettingsFilePath((root / "bin" / "tessaro").string()),
              (root / "bin" / "tessaro.INI").string());
}

TEST_F(SettingsLocationTest, ConfigFolderWhenTheExecutableFolderCannotBeWritten) {
    const std::string path = SettingsFilePath((root / "missing" / "tessaro").string());
    EXPECT_EQ(path, (root / "config" / "tessaro" / "tessaro.INI").string());
    EXPECT_TRUE(fs::is_directory(root / "config" / "tessaro"));
}

TEST_F(SettingsLocationTest, AnExistingFileBesideTheExecutableIsKept) {
    fs::create_directories(root / "ro");
    WriteFile(root / "ro" / "tessaro.INI", "[0]\n");
    fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(SettingsFilePath((root / "ro" / "tessaro").string()),
              (root / "ro" / "tessaro.INI").string());
    fs::permissions(root / "ro", fs::perms::owner_all);
}

TEST_F(SettingsLocationTest, ALinkBesideTheExecutableIsKeptAlsoWhenItsTargetIsMissing) {
    fs::create_directories(root / "ro");
    fs::create_symlink(root / "elsewhere" / "tessaro.INI", root / "ro" / "tessaro.INI");
    Unwritable fault({root / "ro"});
    if (!fault.Holds()) {
        GTEST_SKIP() << "no folder can be made unwritable here";
    }
    EXPECT_EQ(SettingsFilePath((root / "ro" / "tessaro").string()),
              (root / "ro" / "tessaro.INI").string());
}
