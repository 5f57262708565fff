// SPDX-License-Identifier: MIT
#include "RegularFile.h"
#include "TestFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Tries opening files and telling programs apart on one small tree built afresh for each test: a
// text file, a script with mode 0755, a folder, a link to the script and a FIFO. Both tests walk a
// table of names in that tree, so a name added to a table has to be made in SetUp too, unless it
// is meant to be missing.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(folder.path() / "text", "0123456789");
        WriteFile(folder.path() / "program", "#!/bin/sh\n", 0755);
        fs::create_directories(folder.path() / "folder");
        fs::create_symlink(folder.path() / "program", folder.path() / "link");
        ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    }

    TemporaryFolder folder;
};

// Only a regular file opens; a FIFO without a writer would block an open for reading for ever.
TEST_F(RegularFileTest, OpensOnlyARegularFile) {
    struct Case {
        const char* name;
        int error; // 0: it opens
    };
    const Case cases[] = {
        {"text", 0}, {"link", 0}, {"missing", ENOENT}, {"folder", EINVAL}, {"fifo", EINVAL},
    };
    for (const Case& c : cases) {
        struct stat status {};
        // Cleared so that an error left by the previous case cannot pass for this one's.
        errno = 0;
        const UniqueDescriptor fd =
            OpenRegularFile((folder.path() / c.name).string(), O_RDONLY, &status);
        EXPECT_EQ(fd.get() >= 0, c.error == 0) << c.name;
        EXPECT_EQ(fd.get() >= 0 ? 0 : errno, c.error) << c.name;
        if (fd.get() >= 0) {
            EXPECT_TRUE(S_ISREG(status.st_mode)) << c.name;
            // Both files that open hold 10 bytes, so a status still zeroed by its initialiser
            // fails here.
            EXPECT_GT(status.st_size, 0) << c.name;
            EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0) << c.name;
        }
    }
}

TEST_F(RegularFileTest, AnExecutableFileIsARegularFileWeMayRun) {
    struct Case {
        const char* name;
        bool executable;
    };
    // A folder usually carries execute bits too, so permission bits alone would not tell it from a
    // program.
    const Case cases[] = {{"program", true}, {"link", true},  {"text", false},
                          {"folder", false}, {"fifo", false}, {"missing", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsExecutableFile((folder.path() / c.name).string()), c.executable) << c.name;
    }
}

} // namespace
