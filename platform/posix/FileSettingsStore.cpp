// SPDX-License-Identifier: MIT
#include "FileSettingsStore.h"

#include "DescriptorReading.h"
#include "PathText.h"
#include "RegularFile.h"
#include "StoreFailure.h"
#include "UniqueDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool Refused(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// 0 once locked, or the errno of the failure.
int Lock(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        const int error = errno;
        if (error != EINTR) {
            return error;
        }
    }
    return 0;
}

std::string ReadAll(int fd, const std::string& path) {
    // Room for the edit that usually follows the read, so that it does not copy the contents.
    constexpr size_t EditRoom = 16384;
    DescriptorBytes read = ReadWholeDescriptor(fd, EditRoom);
    if (read.error != 0) {
        ThrowStoreFailure("cannot read", path, read.error);
    }
    return std::move(read.bytes);
}

void WriteAt(int fd, std::string_view bytes, size_t offset, const std::string& path) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(offset + written));
        if (n < 0) {
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            ThrowStoreFailure("cannot write", path, error);
        }
        written += static_cast<size_t>(n);
    }
}

// The file a write must change: the end of a chain of symbolic links, which need not exist yet.
// Writing there rather than at the path leaves the links in place.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        const std::optional<std::string> next = LinkTarget(current);
        if (!next) {
            const int error = errno;
            ThrowStoreFailure("cannot follow", current, error);
        }
        current = next->starts_with('/') ? *next : InFolder(ParentFolder(current), *next);
    }
    ThrowStoreFailure("cannot follow", path, ELOOP);
}

std::string FolderOf(const std::string& path) {
    const std::string folder = ParentFolder(path);
    return folder.empty() ? std::string(".") : folder;
}

// The lock that serialises the writers of one settings file, also while the file does not exist
// yet; -1 when it neither exists nor can be made because the folder is not writable, where the
// writers that can only write the file in place rely on the file's own lock.
UniqueDescriptor OpenLockFile(const std::string& lockPath) {
    UniqueDescriptor fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() >= 0) {
        return fd;
    }
    if (const int error = errno; !Refused(error)) {
        ThrowStoreFailure("cannot create", lockPath, error);
    }
    // A lock file made earlier, or by another user, locks as well when it may only be read.
    fd = UniqueDescriptor(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (const int error = errno; fd.get() < 0 && error != ENOENT && !Refused(error)) {
        ThrowStoreFailure("cannot open", lockPath, error);
    }
    return fd;
}

// The settings file open and exclusively locked, for writing when it may be written; none when
// it does not exist. Another writer may replace the file while this one waits for the lock, so
// the lock counts only once the locked file is still the one at the path.
UniqueDescriptor OpenLockedFile(const std::string& path, bool& writable) {
    for (;;) {
        writable = true;
        UniqueDescriptor fd = OpenRegularFile(path, O_RDWR);
        int error = errno;
        if (fd.get() < 0 && Refused(error)) {
            writable = false;
            fd = OpenRegularFile(path, O_RDONLY);
            error = errno;
        }
        if (fd.get() < 0) {
            if (error == ENOENT) {
                return fd;
            }
            ThrowStoreFailure("cannot open", path, error);
        }
        if (const int lockError = Lock(fd.get(), LOCK_EX); lockError != 0) {
            ThrowStoreFailure("cannot lock", path, lockError);
        }
        struct stat locked {};
        struct stat current {};
        if (::fstat(fd.get(), &locked) == 0 && ::stat(path.c_str(), &current) == 0 &&
            locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
            return fd;
        }
    }
}

// The "<file>.tmp.<process id>" files beside the settings file of writers that no longer run.
std::vector<std::string> StaleTemporaries(const std::string& target) {
    const std::string prefix = LastPart(target) + ".tmp.";
    const std::string folder = FolderOf(target);
    std::vector<std::string> stale;
    for (const std::string& name : FolderNames(folder)) {
        const std::string digits = name.substr(std::min(prefix.size(), name.size()));
        if (!name.starts_with(prefix) || digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const auto writer = static_cast<pid_t>(std::stol(digits));
        if (writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH) {
            stale.push_back(InFolder(folder, name));
        }
    }
    return stale;
}

// Removes the temporary files of writers that died before their rename. Only called under the
// lock, which every writer that makes such a file holds until it is renamed or removed, so none
// of them is still being written.
void RemoveStaleTemporaries(const std::string& target) {
    for (const std::string& stale : StaleTemporaries(target)) {
        ::unlink(stale.c_str());
    }
}

// For a file whose folder may not be written: the new contents over the old in the file itself.
// The part beyond the old end goes first, so that a full disk stops the write before any old
// byte has changed. A crash part way leaves a torn file, which the replace avoids wherever it
// can be made.
void WriteInPlace(int fd, const std::string& contents, size_t oldSize, const std::string& path) {
    if (contents.size() > oldSize) {
        try {
            WriteAt(fd, std::string_view(contents).substr(oldSize), oldSize, path);
        } catch (const SettingsStoreError&) {
            // The old bytes are whole either way; this only drops what was written of the tail.
            [[maybe_unused]] const int shortened = ::ftruncate(fd, static_cast<off_t>(oldSize));
            throw;
        }
    }
    WriteAt(fd, std::string_view(contents).substr(0, std::min(oldSize, contents.size())), 0, path);
    if (contents.size() < oldSize && ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) {
        const int error = errno;
        ThrowStoreFailure("cannot shorten", path, error);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ThrowStoreFailure("cannot flush", path, error);
    }
}

// Writes the contents to a temporary file beside the target, flushes it and renames it over the
// target: a reader, or a crash at any moment, sees the old file or the new one. Returns 0 once
// replaced, or, having changed nothing, the errno with which the folder refused the temporary
// file.
int ReplaceAtomically(const std::string& target, const std::string& contents, int oldFile) {
    const std::string temp = target + ".tmp." + std::to_string(::getpid());
    UniqueDescriptor fd(
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            return error;
        }
        ThrowStoreFailure("cannot create", temp, error);
    }
    try {
        WriteAt(fd.get(), contents, 0, temp);
        struct stat old {};
        if (oldFile >= 0 && ::fstat(oldFile, &old) == 0 &&
            ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            const int error = errno;
            ThrowStoreFailure("cannot set the mode of", temp, error);
        }
        if (::fsync(fd.get()) != 0) {
            const int error = errno;
            ThrowStoreFailure("cannot flush", temp, error);
        }
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            const int error = errno;
            ThrowStoreFailure("cannot replace", target, error);
        }
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    const UniqueDescriptor dir(
        ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
    return 0;
}

} // namespace

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {}

void FileSettingsStore::RemoveLeftovers() {
    try {
        const std::string target = ResolveLinks(path_);
        // Nothing is made, not even the lock file, where nothing is left.
        if (StaleTemporaries(target).empty()) {
            return;
        }
        const UniqueDescriptor lock = OpenLockFile(target + ".lock");
        if (lock.get() >= 0 && Lock(lock.get(), LOCK_EX) == 0) {
            RemoveStaleTemporaries(target);
        }
    } catch (const SettingsStoreError&) {
        // Left for a later writer.
    }
}

std::optional<std::string> FileSettingsStore::Load() const {
    const UniqueDescriptor fd = OpenRegularFile(path_, O_RDONLY);
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return std::nullopt;
        }
        ThrowStoreFailure("cannot open", path_, error);
    }
    // Waits while a write in place is under way; a file system without locks is read at once.
    Lock(fd.get(), LOCK_SH);
    return ReadAll(fd.get(), path_);
}

void FileSettingsStore::Modify(const Edit& edit) {
    const std::string target = ResolveLinks(path_);
    const std::string lockPath = target + ".lock";
    const UniqueDescriptor lock = OpenLockFile(lockPath);
    if (const int error = lock.get() >= 0 ? Lock(lock.get(), LOCK_EX) : 0; error != 0) {
        ThrowStoreFailure("cannot lock", lockPath, error);
    }
    bool writable = false;
    const UniqueDescriptor file = OpenLockedFile(target, writable);
    std::optional<std::string> current;
    if (file.get() >= 0) {
        current = ReadAll(file.get(), target);
    }
    const size_t oldSize = current ? current->size() : 0;
    const std::optional<std::string> contents = edit(std::move(current));
    if (!contents) {
        return;
    }
    if (lock.get() >= 0) {
        RemoveStaleTemporaries(target);
    }
    if (const int refusal = ReplaceAtomically(target, *contents, file.get()); refusal != 0) {
        // The folder refuses new files; a file that may be written is then changed in place.
        if (file.get() < 0 || !writable) {
            ThrowStoreFailure("cannot create a file beside", target, refusal);
        }
        WriteInPlace(file.get(), *contents, oldSize, target);
    }
}
