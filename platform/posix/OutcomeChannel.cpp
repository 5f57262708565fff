// SPDX-License-Identifier: MIT
#include "OutcomeChannel.h"

#include "UniqueDescriptor.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <signal.h>
#include <string_view>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Reports are one short line; anything longer is not one.
constexpr std::size_t MaxMessage = 128;
// Reports taken per call of Receive before the caller gets control back.
constexpr int MaxReportsPerCall = 64;

// A folder that is really a folder (not a link to one), belongs to us and is closed to group and
// others.
bool IsPrivateFolder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

std::optional<sockaddr_un> AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// "$XDG_RUNTIME_DIR/tessaro", made when missing, when both are private to the user.
std::optional<std::string> RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/' || !IsPrivateFolder(runtime)) {
        return std::nullopt;
    }
    const std::string folder = std::string(runtime) + "/tessaro";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    return IsPrivateFolder(folder) ? std::optional<std::string>(folder) : std::nullopt;
}

// Whether the decimal process number names no running process.
bool ProcessGone(const std::string& digits) {
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const auto pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Whether name is "outcome-<pid>-<n>" of a process that no longer runs, and a socket: what a
// killed copy of the program leaves of its channel.
bool IsDeadChannel(const std::string& folder, const std::string& name) {
    constexpr std::string_view prefix = "outcome-";
    const size_t dash = name.find('-', prefix.size());
    if (!name.starts_with(prefix) || dash == std::string::npos ||
        !ProcessGone(name.substr(prefix.size(), dash - prefix.size()))) {
        return false;
    }
    const std::string number = name.substr(dash + 1);
    struct stat status {};
    return !number.empty() && number.size() <= 9 &&
           number.find_first_not_of("0123456789") == std::string::npos &&
           ::lstat((folder + "/" + name).c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The names in a folder, "." and ".." left out; nothing when it cannot be read.
std::optional<std::vector<std::string>> NamesIn(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// Removes the channels of killed copies from the shared folder.
void RemoveDeadChannels(const std::string& folder) {
    for (const std::string& name : NamesIn(folder).value_or(std::vector<std::string>())) {
        if (IsDeadChannel(folder, name)) {
            ::unlink((folder + "/" + name).c_str());
        }
    }
}

// Removes the fresh folders of killed copies: "tessaro-XXXXXX" folders of ours that hold nothing
// but channels of processes that no longer run. A folder still empty may be another copy's
// between its making and its socket's, and is left.
void RemoveDeadChannelFolders(const std::string& tmp) {
    for (const std::string& name : NamesIn(tmp).value_or(std::vector<std::string>())) {
        const std::string folder = tmp + "/" + name;
        if (!name.starts_with("tessaro-") || name.size() != 14 || !IsPrivateFolder(folder)) {
            continue;
        }
        const auto names = NamesIn(folder);
        if (!names || names->empty()) {
            continue;
        }
        bool dead = true;
        for (const std::string& inside : *names) {
            dead = dead && IsDeadChannel(folder, inside);
        }
        if (dead) {
            for (const std::string& inside : *names) {
                ::unlink((folder + "/" + inside).c_str());
            }
            ::rmdir(folder.c_str());
        }
    }
}

std::string TemporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

std::optional<std::string> FreshTemporaryFolder() {
    std::string pattern = TemporaryRoot() + "/tessaro-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    return pattern;
}

// A socket bound at folder/name that passes each sender's credentials along with its message.
int BindReceiver(const std::string& path) {
    const auto address = AddressOf(path);
    if (!address) {
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    // A socket left by an earlier process with our number is ours to replace.
    ::unlink(path.c_str());
    if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

} // namespace

std::unique_ptr<OutcomeChannel> OutcomeChannel::Open() {
    // Unique among the channels of all our processes.
    static std::atomic<int> opened{0};
    const std::string name =
        "/outcome-" + std::to_string(::getpid()) + "-" + std::to_string(opened++);
    // What killed copies left: only exact names, only of processes that no longer run.
    RemoveDeadChannelFolders(TemporaryRoot());
    if (const auto folder = RuntimeFolder()) {
        RemoveDeadChannels(*folder);
        const int fd = BindReceiver(*folder + name);
        if (fd >= 0) {
            return std::unique_ptr<OutcomeChannel>(
                new OutcomeChannel(fd, *folder + name, std::string()));
        }
    }
    if (const auto folder = FreshTemporaryFolder()) {
        const int fd = BindReceiver(*folder + name);
        if (fd >= 0) {
            return std::unique_ptr<OutcomeChannel>(new OutcomeChannel(fd, *folder + name, *folder));
        }
        ::rmdir(folder->c_str());
    }
    return nullptr;
}

OutcomeChannel::OutcomeChannel(int fd, std::string path, std::string ownFolder)
    : fd_(fd), path_(std::move(path)), ownFolder_(std::move(ownFolder)) {}

OutcomeChannel::~OutcomeChannel() {
    ::close(fd_);
    ::unlink(path_.c_str());
    if (!ownFolder_.empty()) {
        ::rmdir(ownFolder_.c_str());
    }
}

std::vector<OutcomeReport> OutcomeChannel::Receive() {
    std::vector<OutcomeReport> reports;
    for (int taken = 0; taken < MaxReportsPerCall; ++taken) {
        char buffer[MaxMessage];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        iovec part{buffer, sizeof buffer};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(fd_, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (size < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if ((message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
            continue;
        }
        bool fromUs = false;
        for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr;
             item = CMSG_NXTHDR(&message, item)) {
            if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_CREDENTIALS &&
                item->cmsg_len == CMSG_LEN(sizeof(ucred))) {
                ucred sender{};
                std::memcpy(&sender, CMSG_DATA(item), sizeof sender);
                fromUs = sender.uid == ::geteuid();
            }
        }
        if (!fromUs) {
            continue;
        }
        if (auto report = ParseOutcomeReport(std::string_view(buffer, static_cast<size_t>(size)))) {
            reports.push_back(std::move(*report));
        }
    }
    return reports;
}

bool SendOutcomeReport(const std::string& channelPath, const OutcomeReport& report) {
    const auto address = AddressOf(channelPath);
    if (!address) {
        return false;
    }
    const UniqueDescriptor fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) {
        return false;
    }
    // A receiver too busy to take it within this time is not waited for any longer.
    const timeval patience{2, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    const std::string text = FormatOutcomeReport(report);
    ssize_t sent = 0;
    do {
        sent = ::sendto(fd.get(), text.data(), text.size(), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(text.size());
}

std::string NewLaunchToken() {
    unsigned char bytes[16] = {};
    if (::getrandom(bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes)) {
        return Hex(bytes, sizeof bytes);
    }
    // Without the kernel's random numbers, a token that is still unique to this process.
    static std::atomic<unsigned long long> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned long long parts[2] = {static_cast<unsigned long long>(now) ^
                                             static_cast<unsigned long long>(::getpid()),
                                         ++counter};
    static_assert(sizeof parts == sizeof bytes);
    std::memcpy(bytes, parts, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}
