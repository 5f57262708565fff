// SPDX-License-Identifier: MIT
// Indexing a whole log on the indexer's thread, without a window: the time from the start until
// the last batch arrives. Prints "index <milliseconds>" and "bytes <count>".
// Usage: log_index FILE
#include "LogFile.h"
#include "LogIndexer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    auto file = std::make_shared<const LogFile>(UniqueDescriptor(fd));
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::uint64_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    const LogIndexer indexer(file, [&](const LogIndexUpdate& update) {
        const std::lock_guard lock(mutex);
        bytes = update.batch.bytesIndexed;
        finished = update.batch.finished || update.changed;
        done.notify_one();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("index %.3f\nbytes %llu\n", ms, static_cast<unsigned long long>(bytes));
    return 0;
}
