// SPDX-License-Identifier: MIT
#pragma once

#include "LogFile.h"

#include <memory>
#include <string>

// The outcome of opening a file that another program may still be writing.
struct FileOpenResult {
    enum class Status {
        Opened,       // file can be read
        CannotOpen,   // missing, not a regular file, or not readable
        BeingWritten, // another process has it open for writing
    };
    Status status = Status::CannotOpen;
    std::shared_ptr<const LogFile> file;
    // For CannotOpen: the errno of the open that failed (EINVAL when the file is no regular one),
    // or 0 when the path names no regular file.
    int error = 0;
};

// Opens the regular file at path for reading, unless another process has it open for writing (a
// program that still writes its log). On Linux this is found with a read lease, which the kernel
// refuses while any process holds the file open for writing. A lease may only be taken on a file of
// our own (or with CAP_LEASE), and some file systems take none: when the lease is refused for such
// a reason nothing is known and the file is opened. Elsewhere the file is always opened.
// Never blocks on a FIFO or a device: only regular files are opened.
FileOpenResult OpenFileUnlessBeingWritten(const std::string& path);
