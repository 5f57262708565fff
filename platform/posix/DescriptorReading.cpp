// SPDX-License-Identifier: MIT
#include "DescriptorReading.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One read at offset, or from where the descriptor stands without one; an interrupted read is
// tried again. The count read, or -1 with the read's errno in error.
ssize_t ReadOnce(int fd, char* into, std::size_t count, std::optional<std::uint64_t> offset,
                 int& error) {
    for (;;) {
        const ssize_t n = offset ? ::pread(fd, into, count, static_cast<off_t>(*offset))
                                 : ::read(fd, into, count);
        if (n >= 0) {
            return n;
        }
        const int failure = errno;
        if (failure != EINTR) {
            error = failure;
            return -1;
        }
    }
}

} // namespace

DescriptorBytes ReadDescriptorRange(int fd, std::uint64_t offset, std::size_t length) {
    DescriptorBytes result;
    result.bytes.resize(length);
    result.bytes.resize(
        ReadDescriptorRangeInto(fd, offset, result.bytes.data(), length, result.error));
    return result;
}

std::size_t ReadDescriptorRangeInto(int fd, std::uint64_t offset, char* into, std::size_t length,
                                    int& error) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ReadOnce(fd, into + done, length - done, offset + done, error);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

DescriptorBytes ReadWholeDescriptor(int fd, std::size_t spareCapacity) {
    // Read straight into a string of the file's size: on a large file, growing or copying the
    // string costs more than the read itself. One byte more shows the end without another read.
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const std::size_t expected =
        regular && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    DescriptorBytes result;
    result.bytes.reserve(expected + spareCapacity);
    result.bytes.resize(expected + 1);
    // A pipe or a socket has no offsets to read at.
    const bool positioned = ::lseek(fd, 0, SEEK_CUR) >= 0;
    std::size_t size = 0;
    for (;;) {
        if (size == result.bytes.size()) {
            result.bytes.resize(result.bytes.size() * 2);
        }
        const ssize_t n =
            ReadOnce(fd, result.bytes.data() + size, result.bytes.size() - size,
                     positioned ? std::optional<std::uint64_t>(size) : std::nullopt, result.error);
        if (n <= 0) {
            result.bytes.resize(size);
            return result;
        }
        size += static_cast<std::size_t>(n);
    }
}
