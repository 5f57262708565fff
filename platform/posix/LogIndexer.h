// SPDX-License-Identifier: MIT
#pragma once

#include "JapaneseEncoding.h"
#include "LogFile.h"
#include "LogIndexBuilder.h"

#include <functional>
#include <memory>
#include <thread>

// What the indexer has found so far.
struct LogIndexUpdate {
    LogIndexBatch batch;
    JapaneseEncoding encoding = JapaneseEncoding::None; // of the lines that are not UTF-8
    bool changed = false; // the file changed while it was read; indexing stopped
    int readError = 0;    // the errno of a read that failed; indexing stopped there
};

// Indexes a log file on a thread of its own, from its start to its end, and hands what it found
// to deliver (called on that thread) after its first piece, then every tenth of a second and at
// the end; a second thread reads the next piece meanwhile. Destroying it stops both within one
// piece of reading.
class LogIndexer {
public:
    using Deliver = std::function<void(LogIndexUpdate update)>;

    LogIndexer(std::shared_ptr<const LogFile> file, Deliver deliver);
    ~LogIndexer();
    LogIndexer(const LogIndexer&) = delete;
    LogIndexer& operator=(const LogIndexer&) = delete;

private:
    std::jthread thread_;
};
