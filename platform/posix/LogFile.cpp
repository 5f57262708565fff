#include "LogFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

LogFile::LogFile(std::unique_ptr<UniqueDescriptor> file) : file_(std::move(file)) {
    struct stat info {};
    if (::fstat(file_->get(), &info) == 0) {
        size_ = static_cast<std::uint64_t>(info.st_size);
        modified_ = info.st_mtim;
    }
}

bool LogFile::Changed() const {
    if (changed_) {
        return true;
    }
    struct stat info {};
    if (::fstat(file_->get(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) != size_ ||
        info.st_mtim.tv_sec != modified_.tv_sec || info.st_mtim.tv_nsec != modified_.tv_nsec) {
        changed_ = true;
    }
    return changed_;
}

std::string LogFile::Read(std::uint64_t offset, std::size_t length) const {
    if (Changed() || offset >= size_) {
        return {};
    }
    std::string bytes(std::min<std::uint64_t>(length, size_ - offset), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(file_->get(), bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}
