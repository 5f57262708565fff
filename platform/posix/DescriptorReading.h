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

// The same into the caller's buffer of at least length bytes, which a reader of many ranges keeps
// rather than have a new string cleared and filled for each: the count read, with the errno of a
// failed read in error.
std::size_t ReadDescriptorRangeInto(int fd, std::uint64_t offset, char* into, std::size_t length,
                                    int& error);

// Everything from the start of the file to its end, also when it grows while being read; a pipe
// or a socket is read from where it stands to its end. spareCapacity is room reserved beyond the
// file's size for an edit that follows. Interrupted reads are retried.
DescriptorBytes ReadWholeDescriptor(int fd, std::size_t spareCapacity = 0);
