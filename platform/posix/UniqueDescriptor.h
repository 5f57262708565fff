#pragma once

#include <unistd.h>

// Owns a file descriptor and closes it when it goes out of scope; negative means none.
class UniqueDescriptor {
public:
    explicit UniqueDescriptor(int fd) : fd_(fd) {}
    ~UniqueDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};
