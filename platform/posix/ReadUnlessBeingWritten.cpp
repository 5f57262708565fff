// SPDX-License-Identifier: MIT
#include "ReadUnlessBeingWritten.h"

#include "RegularFile.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Whether another process has the open file open for writing.
bool IsBeingWritten(int fd) {
#ifdef F_SETLEASE
    // A writer opening the file while we hold the lease makes the kernel signal us; SIGURG is
    // ignored unless handled, where the default SIGIO would end the program.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    // EACCES or EPERM: not our file; EINVAL: no leases here. Neither says anything about writers.
    return errno == EAGAIN;
#else
    (void)fd;
    return false;
#endif
}

} // namespace

FileOpenResult OpenFileUnlessBeingWritten(const std::string& path) {
    FileOpenResult result;
    struct stat info {};
    // A zero byte would cut the path short and name another file. The type is checked before
    // opening too, so that no device or FIFO is ever opened.
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return result;
    }
    UniqueDescriptor file = OpenRegularFile(path, O_RDONLY);
    if (file.get() < 0) {
        result.error = errno;
        return result;
    }
    if (IsBeingWritten(file.get())) {
        result.status = FileOpenResult::Status::BeingWritten;
        return result;
    }
    result.status = FileOpenResult::Status::Opened;
    result.file = std::make_shared<const LogFile>(std::move(file));
    return result;
}
