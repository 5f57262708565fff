// SPDX-License-Identifier: MIT
// The program the drop benchmark starts: it tells that it runs by writing one byte to the FIFO
// "ready" in its working folder.
#include <fcntl.h>
#include <unistd.h>

int main() {
    const int fd = ::open("ready", O_WRONLY | O_CLOEXEC);
    const char byte = 1;
    return fd >= 0 && ::write(fd, &byte, 1) == 1 ? 0 : 1;
}
