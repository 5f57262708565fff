// SPDX-License-Identifier: MIT
#include "ReadUnlessBeingWritten.h"
#include "TestFiles.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Status = FileOpenResult::Status;
using namespace std::string_literals;

// Another process that holds a file open (for writing or for reading) until Release().
class HoldingProcess {
public:
    // Returns only after the child has reported its open, so a test never races with it. One pipe
    // carries that report; the other keeps the child waiting until the parent closes its end.
    HoldingProcess(const std::filesystem::path& path, int flags) {
        int ready[2];
        int release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        // The child has to close its own copy of the release pipe's write end, or its read would
        // never see the pipe end. It leaves through _exit, so the test's destructors do not run
        // twice.
        if (pid_ == 0) {
            ::close(release[1]);
            const int fd = ::open(path.c_str(), flags);
            char byte = fd >= 0 ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char byte = 'n';
        // The parent's copy of the write end is closed by now, so a child that dies early, or a
        // failed fork, gives an end of file here instead of a hang.
        const bool told = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (pid_ < 0 || !told || byte != 'y') {
            // A constructor that throws gets no destructor call, so the child and the pipe are
            // cleaned up here.
            Release();
            throw std::runtime_error("the holding process could not open " + path.string());
        }
    }
    ~HoldingProcess() { Release(); }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;

    // Ends the process and waits until it is gone, so its descriptor is closed.
    void Release() {
        // The pipe must close before the wait: the child exits only when its read returns, and
        // waiting first would deadlock. Resetting both members lets the destructor follow an
        // explicit Release().
        if (release_ >= 0) {
            ::close(release_);
            release_ = -1;
        }
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    // -1 means no child. It must not reach waitpid, where it stands for any child.
    pid_t pid_ = -1;
    int release_ = -1;
};

class ReadUnlessBeingWrittenTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Built from folder, which therefore has to be declared first.
    std::filesystem::path log = folder.path() / "paper.log";
};

// Every byte of the opened file, read in pieces.
std::string ReadAll(const FileOpenResult& opened) {
    // The bytes gathered so far are the next offset, and an empty piece ends the loop: "half
    // written" comes as 5, 5 and 2 bytes. The result must be an opened one, since a refused one
    // has no file.
    std::string bytes;
    for (std::string piece; !(piece = opened.file->Read(bytes.size(), 5)).empty();) {
        bytes += piece;
    }
    return bytes;
}

TEST_F(ReadUnlessBeingWrittenTest, ReadsEveryByte) {
    // The s suffix keeps the text behind the zero byte, which a plain C string would lose.
    const std::string bytes = "line\r\nnul\0inside\rbad \xff\xfe utf-8\n"s;
    WriteFile(log, bytes);
    const FileOpenResult result = OpenFileUnlessBeingWritten(log);
    EXPECT_EQ(result.status, Status::Opened);
    EXPECT_EQ(result.file->Size(), bytes.size());
    EXPECT_EQ(ReadAll(result), bytes);

    WriteFile(log, "");
    EXPECT_EQ(OpenFileUnlessBeingWritten(log).status, Status::Opened);
    EXPECT_EQ(ReadAll(OpenFileUnlessBeingWritten(log)), "");
}

TEST_F(ReadUnlessBeingWrittenTest, AFileHeldOpenForWritingIsNotReadUntilClosed) {
    WriteFile(log, "half written");
    // Opened without O_TRUNC, so the contents are still there to be read after the release.
    HoldingProcess writer(log, O_WRONLY | O_APPEND);
    const FileOpenResult refused = OpenFileUnlessBeingWritten(log);
    EXPECT_EQ(refused.status, Status::BeingWritten);
    EXPECT_EQ(refused.file, nullptr);

    writer.Release();
    const FileOpenResult result = OpenFileUnlessBeingWritten(log);
    EXPECT_EQ(result.status, Status::Opened);
    EXPECT_EQ(ReadAll(result), "half written");
}

TEST_F(ReadUnlessBeingWrittenTest, OtherReadersDoNotCount) {
    WriteFile(log, "done");
    // Lives to the end of the test, so the file is still held while it is opened below.
    const HoldingProcess reader(log, O_RDONLY);
    EXPECT_EQ(OpenFileUnlessBeingWritten(log).status, Status::Opened);
}

struct UnopenableCase {
    const char* name;
    // Creates what the case needs inside the folder and returns the path as a string.
    std::function<std::string(const std::filesystem::path& folder)> make;
};

class UnopenableTest : public ::testing::TestWithParam<UnopenableCase> {};

// A plain open of a FIFO for reading waits for a writer, so a regression there would show as a
// hang, not as a failed check.
TEST_P(UnopenableTest, IsRefusedWithoutBlocking) {
    TemporaryFolder folder;
    const std::string path = GetParam().make(folder.path());
    EXPECT_EQ(OpenFileUnlessBeingWritten(path).status, Status::CannotOpen);
}

INSTANTIATE_TEST_SUITE_P(Paths, UnopenableTest,
                         ::testing::Values(UnopenableCase{"Missing",
                                                          [](const auto& f) {
                                                              return (f / "none.log").string();
                                                          }},
                                           UnopenableCase{"Folder",
                                                          [](const auto& f) {
                                                              return f.string();
                                                          }},
                                           UnopenableCase{"Fifo",
                                                          [](const auto& f) {
                                                              const auto fifo = f / "pipe.log";
                                                              ::mkfifo(fifo.c_str(), 0644);
                                                              return fifo.string();
                                                          }},
                                           UnopenableCase{"Device",
                                                          [](const auto&) {
                                                              // A device that never runs out of bytes, so reading
                                                              // it to the end would not finish.
                                                              return std::string("/dev/zero");
                                                          }},
                                           UnopenableCase{"ZeroByteInPath",
                                                          [](const auto& f) {
                                                              // The file "a" exists on purpose: system calls take
                                                              // the path only up to the zero byte and would open
                                                              // it instead of the name asked for.
                                                              WriteFile(f / "a", "other file");
                                                              return (f / "a").string() +
                                                                     std::string(1, '\0') + "b.log";
                                                          }}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
