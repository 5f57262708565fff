#include "FileSettingsStore.h"

#include "UniqueDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw SettingsStoreError(what + " " + path + ": " + std::strerror(errno));
}

std::optional<std::string> ReadWhole(const std::string& path) {
    UniqueDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Fail("cannot open", path);
    }
    // Read straight into a string of the file's size, with room for the edit that usually
    // follows: on a large file, growing or copying the string costs more than the read itself.
    // A file that grows meanwhile is read to its end.
    struct stat status {};
    const size_t expected = ::fstat(fd.get(), &status) == 0 && status.st_size > 0
                                ? static_cast<size_t>(status.st_size)
                                : 0;
    constexpr size_t kEditRoom = 16384;
    std::string contents;
    contents.reserve(expected + kEditRoom);
    contents.resize(expected + 1);
    size_t size = 0;
    for (;;) {
        if (size == contents.size()) {
            contents.resize(contents.size() * 2);
        }
        const ssize_t n = ::read(fd.get(), contents.data() + size, contents.size() - size);
        if (n == 0) {
            contents.resize(size);
            return contents;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("cannot read", path);
        }
        size += static_cast<size_t>(n);
    }
}

void WriteWhole(int fd, const std::string& contents, const std::string& path) {
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("cannot write", path);
        }
        written += static_cast<size_t>(n);
    }
}

// The file a write must replace: the target of a symbolic link rather than the link itself.
std::string ResolveLinks(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) {
        return path;
    }
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

void ReplaceAtomically(const std::string& target, const std::string& contents) {
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    const std::string temp = target + ".tmp." + std::to_string(::getpid());
    UniqueDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        Fail("cannot create", temp);
    }
    try {
        WriteWhole(fd.get(), contents, temp);
        if (existed && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            Fail("cannot set the mode of", temp);
        }
        if (::fsync(fd.get()) != 0) {
            Fail("cannot flush", temp);
        }
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            Fail("cannot replace", target);
        }
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    const std::string folder = std::filesystem::path(target).parent_path().string();
    UniqueDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

} // namespace

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {}

std::optional<std::string> FileSettingsStore::Load() const {
    return ReadWhole(path_);
}

void FileSettingsStore::Modify(const Edit& edit) {
    const std::string target = ResolveLinks(path_);
    const std::string lockPath = target + ".lock";
    UniqueDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (lock.get() < 0) {
        Fail("cannot create", lockPath);
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            Fail("cannot lock", lockPath);
        }
    }
    if (const std::optional<std::string> contents = edit(ReadWhole(target))) {
        ReplaceAtomically(target, *contents);
    }
}
