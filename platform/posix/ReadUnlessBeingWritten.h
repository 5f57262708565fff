#pragma once

#include <string>

// The outcome of reading a whole file that another program may still be writing.
struct FileReadResult {
    enum class Status {
        Read,         // bytes holds the whole file
        CannotOpen,   // missing, not a regular file, or not readable
        BeingWritten, // another process has it open for writing
        ReadFailed,   // opened, but reading it failed part way
    };
    Status status = Status::CannotOpen;
    std::string bytes;
};

// Reads the regular file at path to its end, unless another process has it open for writing (a
// program that still writes its log). On Linux this is found with a read lease, which the kernel
// refuses while any process holds the file open for writing. A lease may only be taken on a file of
// our own (or with CAP_LEASE), and some file systems take none: when the lease is refused for such
// a reason nothing is known and the file is read. Elsewhere the file is always read.
// Never blocks on a FIFO or a device: only regular files are opened.
FileReadResult ReadFileUnlessBeingWritten(const std::string& path);
