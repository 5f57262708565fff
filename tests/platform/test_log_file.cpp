// SPDX-License-Identifier: MIT
#include "LogIndexer.h"
#include "LogPieceReader.h"
#include "ReadUnlessBeingWritten.h"
#include "TestFiles.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

std::shared_ptr<const LogFile> Open(const std::filesystem::path& path) {
    FileOpenResult opened = OpenFileUnlessBeingWritten(path);
    if (opened.status != FileOpenResult::Status::Opened) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return opened.file;
}

// The updates an indexer delivered, gathered from its thread.
class Updates {
public:
    LogIndexer::Deliver Receiver() {
        return [this](LogIndexUpdate update) {
            const std::lock_guard lock(mutex_);
            updates_.push_back(std::move(update));
            arrived_.notify_all();
        };
    }
    // Waits for the last update: the end of the file, its change or a read that failed.
    std::vector<LogIndexUpdate> WaitForLast() {
        std::unique_lock lock(mutex_);
        // A bound that ends a stuck indexer's test; generous for the sanitizers' slower reading.
        const bool ended = arrived_.wait_for(lock, std::chrono::seconds(90), [this] {
            return !updates_.empty() && (updates_.back().batch.finished ||
                                         updates_.back().changed || updates_.back().readError != 0);
        });
        if (!ended) {
            throw std::runtime_error("the indexer did not finish");
        }
        return updates_;
    }

    // Waits for the first count updates, whatever they are.
    void WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, std::chrono::seconds(90),
                               [&] { return updates_.size() >= count; })) {
            throw std::runtime_error("the indexer delivered too few updates");
        }
    }
    std::vector<LogIndexUpdate> All() {
        const std::lock_guard lock(mutex_);
        return updates_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<LogIndexUpdate> updates_;
};

class LogFileTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::filesystem::path log = folder.path() / "paper.log";
};

TEST_F(LogFileTest, ReadsPiecesAndNothingPastTheEnd) {
    WriteFile(log, "0123456789");
    const auto file = Open(log);
    EXPECT_EQ(file->Read(2, 3), "234");
    EXPECT_EQ(file->Read(8, 100), "89");
    EXPECT_EQ(file->Read(10, 1), "");
    EXPECT_EQ(file->Read(1ull << 40, 1), "");
    EXPECT_FALSE(file->Changed());
}

// The next run of the program rewrites its log while a viewer still reads it.
TEST_F(LogFileTest, ACutOrRewrittenFileReadsAsChangedAndGivesNoMoreBytes) {
    struct Change {
        const char* name;
        std::string after;
    };
    const Change changes[] = {{"cut to nothing", ""},
                              {"rewritten shorter", "new"},
                              {"rewritten as long", "abcdefghij"},
                              {"added to", "0123456789 and more"}};
    for (const Change& change : changes) {
        WriteFile(log, "0123456789");
        const auto file = Open(log);
        ASSERT_EQ(file->Read(0, 4), "0123");
        std::filesystem::last_write_time(log, std::filesystem::last_write_time(log) -
                                                  std::chrono::seconds(5));
        WriteFile(log, change.after);
        EXPECT_TRUE(file->Changed()) << change.name;
        EXPECT_EQ(file->Read(0, 4), "") << change.name;
    }
}

TEST_F(LogFileTest, TheIndexerDeliversTheWholeFileInOrder) {
    std::string text;
    std::uint64_t errors = 0;
    for (int i = 0; text.size() < (5u << 20); ++i) {
        errors += i % 1000 == 7 ? 1 : 0;
        text += i % 1000 == 7 ? "! Error " + std::to_string(i) + "\n" : "line\n";
    }
    WriteFile(log, "This is TeX\n" + text);
    Updates updates;
    const std::vector<LogIndexUpdate> delivered = [&] {
        const LogIndexer indexer(Open(log), updates.Receiver());
        return updates.WaitForLast();
    }();
    LineIndex index;
    std::uint64_t indexed = 0;
    for (const LogIndexUpdate& update : delivered) {
        EXPECT_FALSE(update.changed);
        EXPECT_GE(update.batch.bytesIndexed, indexed);
        indexed = update.batch.bytesIndexed;
        index.Append(update.batch.blocks);
    }
    const LogIndexBatch& last = delivered.back().batch;
    EXPECT_EQ(last.bytesIndexed, text.size() + 12);
    EXPECT_EQ(last.dialect.tool, LogTool::Tex);
    EXPECT_EQ(last.firstError, 8u);
    EXPECT_EQ(last.counts.errors, errors);
    EXPECT_EQ(index.LineCount(),
              static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 2);
    EXPECT_EQ(delivered.back().encoding, JapaneseEncoding::None);
}

TEST_F(LogFileTest, TheIndexerStopsWhenTheFileChanges) {
    // A sparse file of 64 GiB, which takes minutes to read: the cut comes long before the end.
    WriteFile(log, "");
    std::filesystem::resize_file(log, 64ull << 30);
    Updates updates;
    const LogIndexer indexer(Open(log), updates.Receiver());
    std::filesystem::resize_file(log, 0);
    const std::vector<LogIndexUpdate> delivered = updates.WaitForLast();
    // It says so and stops, rather than taking the cut for the end of the file.
    EXPECT_TRUE(delivered.back().changed);
    EXPECT_FALSE(delivered.back().batch.finished);
}

// The file changes after the first piece is indexed, while the next one, its last, may already be
// read ahead: that read tells nothing of a change after it, so the change still stops the
// indexing instead of the piece being taken for the file's end.
TEST_F(LogFileTest, TheIndexerStopsWhenTheFileChangesWhileItReadsAhead) {
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const std::string text = [] {
        std::string lines;
        while (lines.size() < LogPieceReader::PieceSize * 3 / 2) {
            lines += "Overfull \\hbox (0.5pt too wide) in paragraph at lines 12--14\n";
        }
        return lines;
    }();
    const Change changes[] = {{"cut",
                               [&] {
                                   std::filesystem::resize_file(log, text.size() / 3);
                               }},
                              {"rewritten as long",
                               [&] {
                                   WriteFile(log, std::string(text.size(), 'x'));
                               }},
                              {"added to", [&] {
                                   WriteFile(log, text + "more\n");
                               }}};
    for (const Change& change : changes) {
        WriteFile(log, text);
        std::filesystem::last_write_time(log, std::filesystem::last_write_time(log) -
                                                  std::chrono::seconds(5));
        Updates updates;
        const LogIndexer::Deliver receive = updates.Receiver();
        bool changed = false; // on the indexer's thread only
        const std::vector<LogIndexUpdate> delivered = [&] {
            const LogIndexer indexer(Open(log), [&](LogIndexUpdate update) {
                if (!changed) {
                    changed = true;
                    change.make();
                }
                receive(std::move(update));
            });
            return updates.WaitForLast();
        }();
        EXPECT_TRUE(delivered.back().changed) << change.name;
        EXPECT_FALSE(delivered.back().batch.finished) << change.name;
    }
}

// A read that fails (a disk's EIO; here a folder's EISDIR) is kept: the indexer stops there and
// says why, rather than taking it for the end of the file.
TEST_F(LogFileTest, AReadErrorIsKeptAndEndsTheIndexing) {
    const std::filesystem::path unreadable = folder.path() / "unreadable";
    WriteFile(unreadable / "entry", "");
    const auto open = [&] {
        UniqueDescriptor fd(::open(unreadable.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0) {
            throw std::runtime_error("cannot open " + unreadable.string());
        }
        return std::make_shared<const LogFile>(std::move(fd));
    };
    const auto file = open();
    ASSERT_GT(file->Size(), 0u);
    EXPECT_EQ(file->ReadError(), 0);
    EXPECT_EQ(file->Read(0, 10), "");
    EXPECT_EQ(file->ReadError(), EISDIR);
    EXPECT_FALSE(file->Changed());

    Updates updates;
    const LogIndexer indexer(open(), updates.Receiver());
    const LogIndexUpdate last = updates.WaitForLast().back();
    EXPECT_EQ(last.readError, EISDIR);
    EXPECT_FALSE(last.batch.finished);
    EXPECT_FALSE(last.changed);
}

TEST_F(LogFileTest, AnIndexerIsStoppedWithoutReadingToTheEnd) {
    // A sparse file of 64 GiB takes no room but would take minutes to read.
    WriteFile(log, "");
    std::filesystem::resize_file(log, 64ull << 30);
    Updates updates;
    const auto start = std::chrono::steady_clock::now();
    { const LogIndexer indexer(Open(log), updates.Receiver()); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Stopped while indexing, with the next piece being read ahead or read and waiting, both threads
// end before the file does.
TEST_F(LogFileTest, AnIndexerIsStoppedWhileItReadsAhead) {
    for (const std::size_t deliveries : {1, 2}) {
        WriteFile(log, "");
        std::filesystem::resize_file(log, 64ull << 30);
        Updates updates;
        {
            const LogIndexer indexer(Open(log), updates.Receiver());
            updates.WaitFor(deliveries);
        }
        const std::vector<LogIndexUpdate> delivered = updates.All();
        EXPECT_FALSE(delivered.back().batch.finished) << deliveries;
        EXPECT_FALSE(delivered.back().changed) << deliveries;
    }
}

} // namespace
