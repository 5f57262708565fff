// SPDX-License-Identifier: MIT
#include "SettingsLocation.h"
#include "TestFiles.h"
#include "WriteFaults.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Checks which path SettingsFilePath picks for a given executable path, using real folders under a
// temporary root. Each test first lays out the files, links and permissions it needs around the
// executable's folder, then expects either the tessaro.INI beside the executable or the one under
// the config folder. XDG_CONFIG_HOME points into the same root, so the second answer is
// predictable. The tessaro executable itself is not created here, only its surroundings.
class SettingsLocationTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(root / "bin"); }

    TemporaryFolder temporary;
    // Members are initialised in the order of declaration: root needs temporary, and configHome
    // needs root.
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
    // Nothing in the test makes this folder, so the call above has to.
    EXPECT_TRUE(fs::is_directory(root / "config" / "tessaro"));
}

TEST_F(SettingsLocationTest, AnExistingFileBesideTheExecutableIsKept) {
    fs::create_directories(root / "ro");
    WriteFile(root / "ro" / "tessaro.INI", "[0]\n");
    fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(SettingsFilePath((root / "ro" / "tessaro").string()),
              (root / "ro" / "tessaro.INI").string());
    // Deleting the file inside needs write permission on its folder, so it is given back before
    // the fixture's cleanup.
    fs::permissions(root / "ro", fs::perms::owner_all);
}

TEST_F(SettingsLocationTest, ALinkBesideTheExecutableIsKeptAlsoWhenItsTargetIsMissing) {
    fs::create_directories(root / "ro");
    // The elsewhere folder is never made, so the link dangles; a check that follows links, as
    // fs::exists does, would find nothing here. The link has to be in place before the folder
    // becomes unwritable.
    fs::create_symlink(root / "elsewhere" / "tessaro.INI", root / "ro" / "tessaro.INI");
    Unwritable fault({root / "ro"});
    if (!fault.Holds()) {
        GTEST_SKIP() << "no folder can be made unwritable here";
    }
    EXPECT_EQ(SettingsFilePath((root / "ro" / "tessaro").string()),
              (root / "ro" / "tessaro.INI").string());
}

// An installed program, its runner in the installation's libexec folder, keeps its settings in
// the user's config folder also where it could write beside itself (root), and ignores a file
// left there; a copy with its runner beside it is the user's own and keeps them beside itself.
TEST_F(SettingsLocationTest, AnInstalledProgramNeverWritesWhereItIsInstalled) {
    // The macro must hold a relative path, because operator/ drops everything to the left of an
    // absolute one.
    const fs::path installedRunner = root / "bin" / TESSARO_RUNNER_FROM_BINDIR / "tessaro-runner";
    fs::create_directories(installedRunner.parent_path());
    WriteFile(installedRunner, "");
    fs::permissions(installedRunner, fs::perms::owner_all);
    WriteFile(root / "bin" / "tessaro.INI", "[0]\n");
    const std::string config = (root / "config" / "tessaro" / "tessaro.INI").string();
    EXPECT_EQ(SettingsFilePath((root / "bin" / "tessaro").string()), config);

    // The installed runner is still there, so this also shows that a runner beside the executable
    // takes precedence over it.
    WriteFile(root / "bin" / "tessaro-runner", "");
    fs::permissions(root / "bin" / "tessaro-runner", fs::perms::owner_all);
    EXPECT_EQ(SettingsFilePath((root / "bin" / "tessaro").string()),
              (root / "bin" / "tessaro.INI").string());
}
