// SPDX-License-Identifier: MIT
#include "LogFile.h"

#include "DescriptorReading.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Records the file's size and modification time on opening, and compares them with fresh ones
// before each read, so offsets stay tied to the file as it was opened.
LogFile::LogFile(UniqueDescriptor file) : file_(std::move(file)) {
    struct stat info {};
    if (::fstat(file_.get(), &info) == 0) {
        size_ = static_cast<std::uint64_t>(info.st_size);
        modified_ = info.st_mtim;
    }
}

bool LogFile::Changed() const {
    // Latched, so a file that later matches the recorded size and time again still counts as
    // changed.
    if (changed_) {
        return true;
    }
    struct stat info {};
    if (::fstat(file_.get(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) != size_ ||
        info.st_mtim.tv_sec != modified_.tv_sec || info.st_mtim.tv_nsec != modified_.tv_nsec) {
        changed_ = true;
    }
    return changed_;
}

std::string LogFile::Read(std::uint64_t offset, std::size_t length) const {
    std::string bytes(offset < size_ ? std::min<std::uint64_t>(length, size_ - offset) : 0, '\0');
    bytes.resize(ReadInto(offset, bytes.data(), bytes.size()));
    return bytes;
}

std::size_t LogFile::ReadInto(std::uint64_t offset, char* into, std::size_t length) const {
    if (Changed() || offset >= size_) {
        return 0;
    }
    int error = 0;
    const std::size_t read = ReadDescriptorRangeInto(
        file_.get(), offset, into, std::min<std::uint64_t>(length, size_ - offset), error);
    if (error != 0) {
        int none = 0;
        readError_.compare_exchange_strong(none, error);
    }
    return read;
}
