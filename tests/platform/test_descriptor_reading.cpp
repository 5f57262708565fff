// SPDX-License-Identifier: MIT
#include "DescriptorReading.h"
#include "TestFiles.h"
#include "UniqueDescriptor.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Every byte value, repeated to the given size.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // 7 shares no factor with 256, so every run of 256 bytes holds each value once, NUL and
        // line ends included: 0, 7, 14 and so on, with index 37 giving 259 % 256 = 3.
        bytes[i] = static_cast<char>(i * 7 % 256);
    }
    return bytes;
}

UniqueDescriptor OpenForReading(const std::filesystem::path& path) {
    return UniqueDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

// A pipe whose write end a thread fills with bytes, then closes.
class FilledPipe {
public:
    explicit FilledPipe(std::string bytes) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        read_ = UniqueDescriptor(ends[0]);
        // The thread holds the write end as a bare number and closes it itself: the reader sees
        // the end of the pipe only after that close.
        writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    // Runs before read_ is destroyed, so the read end is still open during the join: bytes beyond
    // what the pipe holds must have been read by then for the writer to finish.
    ~FilledPipe() { writer_.join(); }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    int ReadEnd() const { return read_.get(); }

private:
    UniqueDescriptor read_{-1};
    std::thread writer_;
};

class DescriptorReadingTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(DescriptorReadingTest, ReadsAWholeFileFromItsStart) {
    struct Case {
        const char* name;
        std::string contents;
        off_t positionBefore; // where the descriptor stands before the read
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"small", "[0]\nLeft=1\n", 0},
        {"large, every byte value", Pattern(5'000'000), 0},
        {"positioned in the middle", "0123456789", 6},
    };
    for (const Case& c : cases) {
        const auto path = folder.path() / "file";
        WriteFile(path, c.contents);
        const UniqueDescriptor fd = OpenForReading(path);
        ASSERT_GE(fd.get(), 0) << c.name;
        // With the descriptor at 6, reading on from there would give "6789"; the test expects all
        // ten bytes.
        ASSERT_EQ(::lseek(fd.get(), c.positionBefore, SEEK_SET), c.positionBefore) << c.name;
        const DescriptorBytes read = ReadWholeDescriptor(fd.get(), 16384);
        EXPECT_EQ(read.error, 0) << c.name;
        // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of raw
        // bytes.
        EXPECT_TRUE(read.bytes == c.contents) << c.name << ": " << read.bytes.size() << " bytes";
    }
}

TEST_F(DescriptorReadingTest, ReadsAPipeToItsEnd) {
    // More than a pipe holds at once, so the reader waits for the writer several times.
    const std::string bytes = Pattern(1'000'000);
    const FilledPipe pipe(bytes);
    const DescriptorBytes read = ReadWholeDescriptor(pipe.ReadEnd());
    EXPECT_EQ(read.error, 0);
    EXPECT_TRUE(read.bytes == bytes) << read.bytes.size() << " bytes";
}

TEST_F(DescriptorReadingTest, ReadsRangesUpToTheEnd) {
    struct Case {
        const char* name;
        std::uint64_t offset;
        std::size_t length;
        std::string expected;
    };
    const Case cases[] = {
        {"inside", 2, 3, "234"},     {"across the end", 8, 100, "89"},
        {"at the end", 10, 1, ""},   {"far past the end", 1ull << 40, 1, ""},
        {"nothing asked", 3, 0, ""},
    };
    const auto path = folder.path() / "file";
    WriteFile(path, "0123456789");
    const UniqueDescriptor fd = OpenForReading(path);
    ASSERT_GE(fd.get(), 0);
    // One descriptor serves all cases, so each range has to come from its own offset and not from
    // where the last read stopped. A range that runs past byte 10 gives fewer bytes or none, with
    // error 0.
    for (const Case& c : cases) {
        const DescriptorBytes read = ReadDescriptorRange(fd.get(), c.offset, c.length);
        EXPECT_EQ(read.error, 0) << c.name;
        EXPECT_EQ(read.bytes, c.expected) << c.name;
    }
}

TEST_F(DescriptorReadingTest, TellsTheErrorOfAFailingRead) {
    // Linux lets a folder be opened for reading but fails a read on it with EISDIR, so the error
    // comes from the read and not from the open.
    const UniqueDescriptor folderFd(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_GE(folderFd.get(), 0);
    const DescriptorBytes whole = ReadWholeDescriptor(folderFd.get());
    EXPECT_EQ(whole.error, EISDIR);
    EXPECT_EQ(whole.bytes, "");
    const DescriptorBytes range = ReadDescriptorRange(folderFd.get(), 0, 10);
    EXPECT_EQ(range.error, EISDIR);
    EXPECT_EQ(range.bytes, "");
}

// Raised in the signal handler on the reader's thread and polled by the test's own thread, hence
// atomic.
std::atomic<int> interruptions{0};

void CountInterruption(int) {
    interruptions.fetch_add(1);
}

// The scheduling state of one of our threads ('S': sleeping, as in a read that waits).
char ThreadState(pid_t thread) {
    // The name in parentheses may itself hold blanks or parentheses, so the search is for the last
    // ')'; the state stands two places on. In "12 (a) b) S 1" that is S. A stat file that cannot
    // be read gives an empty text and so '?'.
    const std::string stat = ReadFile("/proc/self/task/" + std::to_string(thread) + "/stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST_F(DescriptorReadingTest, GoesOnAfterASignalInterruptsTheRead) {
    // A handler installed without SA_RESTART makes a waiting read fail with EINTR.
    struct sigaction action {};
    action.sa_handler = CountInterruption;
    sigemptyset(&action.sa_mask);
    struct sigaction old {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
    interruptions = 0;

    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const UniqueDescriptor readEnd(ends[0]);
    UniqueDescriptor writeEnd(ends[1]);
    std::atomic<pid_t> readerThread{0};
    DescriptorBytes read;
    std::thread reader([&] {
        readerThread = ::gettid();
        read = ReadWholeDescriptor(readEnd.get());
    });
    // The signal must land while the read waits; sent earlier, it would be handled before the read
    // and interrupt nothing.
    const bool waiting =
        WaitUntil([&] { return readerThread != 0 && ThreadState(readerThread) == 'S'; });
    // When the wait fails, the code still writes, closes and joins before ASSERT_TRUE reports it:
    // returning with the thread unjoined would end the whole program.
    if (waiting) {
        ::pthread_kill(reader.native_handle(), SIGUSR1);
        EXPECT_TRUE(WaitUntil([] { return interruptions > 0; }));
    }
    const std::string bytes = "written after the interruption";
    // Once the signal has been handled, these bytes reach the result only if the reader tries
    // again after EINTR.
    EXPECT_EQ(::write(writeEnd.get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    // Gives up the write end so that the reader meets the end of the pipe; the join would
    // otherwise wait for ever.
    writeEnd = UniqueDescriptor(-1);
    reader.join();
    ::sigaction(SIGUSR1, &old, nullptr);

    ASSERT_TRUE(waiting) << "the reader never waited in its read";
    EXPECT_EQ(read.error, 0);
    EXPECT_EQ(read.bytes, bytes);
}

} // namespace
