// SPDX-License-Identifier: MIT
#pragma once

#include "UniqueDescriptor.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

// A log file opened for reading, read in pieces where they are needed and never whole: a log
// may be larger than the memory. Reads and the change check may come from any thread.
class LogFile {
public:
    explicit LogFile(UniqueDescriptor file);

    // The file's size when it was opened.
    std::uint64_t Size() const { return size_; }

    // Up to length bytes from offset; fewer at the file's end or where a read fails, none once
    // the file has changed.
    std::string Read(std::uint64_t offset, std::size_t length) const;
    // The same into the caller's buffer of at least length bytes: the count read.
    std::size_t ReadInto(std::uint64_t offset, char* into, std::size_t length) const;

    // The errno of the first read that failed (a disk error, EIO), 0 while none has: the bytes
    // after it are no end of the file but unknown.
    int ReadError() const { return readError_; }

    // Whether the file has been cut, rewritten or added to since it was opened (the next run of
    // the same program rewrites its log while the viewer still shows it). Stays true once true.
    bool Changed() const;

private:
    UniqueDescriptor file_;
    std::uint64_t size_ = 0;
    timespec modified_{};
    mutable std::atomic<bool> changed_{false};
    mutable std::atomic<int> readError_{0};
};
