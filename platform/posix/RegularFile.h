// SPDX-License-Identifier: MIT
#pragma once

#include "UniqueDescriptor.h"

#include <string>
#include <sys/stat.h>

// Opens the file at path with access (O_RDONLY, O_RDWR) only when it is a regular file, never
// blocking on a FIFO or a device on the way. None (-1) with errno set when it cannot be opened
// (ENOENT: it does not exist; EINVAL: it is no regular file); status, when given, receives the
// opened file's status.
UniqueDescriptor OpenRegularFile(const std::string& path, int access,
                                 struct stat* status = nullptr);

// Whether path names a regular file (through links) that we may execute.
bool IsExecutableFile(const std::string& path);
