// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a read of a descriptor gave: the bytes read, and the errno of the read that failed (0
// when the reading ended at the end of the file or at the length asked for).
struct DescriptorBytes {
    std::string bytes;
    int error = 0;
};

// Up to length bytes from offset: fewer at the end of the file or where a read fails. Interrupted
// reads are retried.
DescriptorBytes ReadDescriptorRange(int fd, std::uint64_t offset, std::size_t length);

// Everything from the start of the file to its end, also when it grows while being read; a pipe
// or a socket is read from where it stands to its end. spareCapacity is room reserved beyond the
// file's size for an edit that follows. Interrupted reads are retried.
DescriptorBytes ReadWholeDescriptor(int fd, std::size_t spareCapacity = 0);
