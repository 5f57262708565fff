// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Faults that make writing a file fail for real, for tests that drive a write to its failure.
// They hold for whoever runs the tests: root ignores permission bits, so it gets the immutable
// flag instead, where the file system and its capabilities allow.

// Files and folders that refuse every change while the object lives. Holds() says whether that
// could be arranged here; a test that needs it skips otherwise.
class Unwritable {
public:
    explicit Unwritable(std::vector<std::filesystem::path> paths) : paths_(std::move(paths)) {
        for (const auto& path : paths_) {
            if (::geteuid() == 0 ? SetImmutable(path, true) : SetReadOnly(path, true)) {
                applied_.push_back(path);
            }
        }
    }
    ~Unwritable() { Undo(); }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    // Whether no file can be made in a folder of the list and no file of it opened for writing.
    bool Holds() const {
        if (applied_.size() != paths_.size()) {
            return false;
        }
        for (const auto& path : paths_) {
            if (std::filesystem::is_directory(path)) {
                const std::string probe = (path / "probe").string();
                const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd >= 0) {
                    ::close(fd);
                    ::unlink(probe.c_str());
                    return false;
                }
            } else if (const int fd = ::open(path.c_str(), O_WRONLY); fd >= 0) {
                ::close(fd);
                return false;
            }
        }
        return true;
    }

    // Makes everything writable again.
    void Undo() {
        for (const auto& path : applied_) {
            if (::geteuid() == 0) {
                SetImmutable(path, false);
            } else {
                SetReadOnly(path, false);
            }
        }
        applied_.clear();
    }

private:
    static bool SetImmutable(const std::filesystem::path& path, bool on) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    static bool SetReadOnly(const std::filesystem::path& path, bool on) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) {
            return false;
        }
        const mode_t write = S_IWUSR | S_IWGRP | S_IWOTH;
        const mode_t mode = on ? status.st_mode & ~write : status.st_mode | S_IWUSR;
        return ::chmod(path.c_str(), mode & 07777) == 0;
    }

    std::vector<std::filesystem::path> paths_;
    std::vector<std::filesystem::path> applied_;
};

// A small tmpfs mounted on a folder while the object lives (this needs the right to mount:
// Mounted() says whether it was given). Fill() takes all of its free space, Free() gives it back.
class SmallDisk {
public:
    SmallDisk(std::filesystem::path folder, size_t bytes) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = ::mount("tessaro-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }

    // Writes a filler file until the disk is full; returns whether it became full.
    bool Fill() {
        const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            return false;
        }
        const std::string block(4096, '\0');
        ssize_t n = 0;
        while ((n = ::write(fd, block.data(), block.size())) > 0) {
        }
        const bool full = n < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

    void Free() { std::filesystem::remove(Filler()); }

private:
    std::filesystem::path Filler() const { return folder_ / "filler"; }

    std::filesystem::path folder_;
    bool mounted_ = false;
};
