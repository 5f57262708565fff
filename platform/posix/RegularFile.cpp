// SPDX-License-Identifier: MIT
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Both functions accept regular files only. OpenRegularFile opens without blocking and then checks
// the type on the descriptor itself, so the file checked is the file opened; IsExecutableFile asks
// about the path without opening it.
UniqueDescriptor OpenRegularFile(const std::string& path, int access, struct stat* status) {
    UniqueDescriptor fd(::open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat opened {};
    if (fd.get() >= 0 && (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))) {
        errno = EINVAL;
        return UniqueDescriptor(-1);
    }
    if (status != nullptr) {
        *status = opened;
    }
    return fd;
}

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}
