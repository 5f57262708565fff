// SPDX-License-Identifier: MIT
#include "SettingsRescue.h"

#include "DescriptorReading.h"
#include "SettingsStore.h"
#include "StoreFailure.h"
#include "UniqueDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keeps settings as a new file and passes word of it to a later start through a notes file in the
// same folder. RescueSettings writes and flushes the settings first and appends the note last.
// TakeRescueNotes renames the notes file, reads it, deletes it and splits it into pairs, so both
// must be given the same folder.
constexpr const char* NotesName = "unannounced";

// write may take only part of the bytes: if 4096 of 5000 are taken, the loop goes round again with
// the remaining 904. An interrupted call is repeated with nothing removed.
void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            ThrowStoreFailure("cannot write", path, error);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// A new file of the user's own, never one that is there already or a link.
UniqueDescriptor CreateNew(const std::string& path) {
    // O_EXCL makes an existing name fail with EEXIST, which RescueSettings relies on to try the
    // next name. Mode 0600 keeps the file from other users.
    return UniqueDescriptor(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
}

std::string TimeStamp(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return text;
}

} // namespace

std::string RescueFolder() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg != nullptr && *xdg == '/') {
        return std::string(xdg) + "/tessaro";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/state/tessaro";
}

std::string RescueSettings(const std::string& folder, const std::string& settingsPath,
                           const std::string& contents, std::time_t when) {
    // The outcome is not checked: if the folder could not be made, creating the file below fails
    // and reports it.
    std::error_code made;
    fs::create_directories(folder, made);
    // Two ends within one second keep both.
    const std::string stem = folder + "/tessaro-" + TimeStamp(when);
    std::string path = stem + ".INI";
    UniqueDescriptor fd = CreateNew(path);
    // Tries "-2" to "-99" after the plain name, and only while the name is taken; another error
    // ends the loop at once.
    for (int n = 2; fd.get() < 0 && errno == EEXIST && n < 100; ++n) {
        path = stem + "-" + std::to_string(n) + ".INI";
        fd = CreateNew(path);
    }
    if (fd.get() < 0) {
        const int error = errno;
        ThrowStoreFailure("cannot create", path, error);
    }
    WriteAll(fd.get(), contents, path);
    // Flushed before the note is added, so that a note does not point to contents still unwritten.
    if (::fsync(fd.get()) != 0) {
        const int error = errno;
        ThrowStoreFailure("cannot flush", path, error);
    }
    const std::string notesPath = folder + "/" + NotesName;
    const UniqueDescriptor notes(
        ::open(notesPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (notes.get() < 0) {
        const int error = errno;
        ThrowStoreFailure("cannot open", notesPath, error);
    }
    // One write, so that notes of two copies ending at once never interleave.
    WriteAll(notes.get(), settingsPath + '\0' + path + '\0', notesPath);
    return path;
}

std::vector<RescueNote> TakeRescueNotes(const std::string& folder) {
    // Taken away under a name of this process's own first, so that no other start reads them too.
    const std::string notesPath = folder + "/" + NotesName;
    const std::string taken = notesPath + "." + std::to_string(::getpid());
    // A rename succeeds for one caller only; the others find no notes file and get an empty list,
    // as when nothing was noted.
    if (::rename(notesPath.c_str(), taken.c_str()) != 0) {
        return {};
    }
    const UniqueDescriptor fd(::open(taken.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    const DescriptorBytes read = fd.get() >= 0 ? ReadWholeDescriptor(fd.get()) : DescriptorBytes{};
    ::unlink(taken.c_str());
    std::vector<RescueNote> notes;
    std::string_view rest = read.bytes;
    for (;;) {
        const size_t first = rest.find('\0');
        // A note is two strings, each ended by a zero byte; an incomplete one at the end is
        // dropped. For "a\0b\0" first is 1 and second is 3, giving "a" and "b", and 4 bytes are
        // removed.
        const size_t second = first == std::string_view::npos ? first : rest.find('\0', first + 1);
        if (second == std::string_view::npos) {
            return notes;
        }
        notes.push_back({std::string(rest.substr(0, first)),
                         std::string(rest.substr(first + 1, second - first - 1))});
        rest.remove_prefix(second + 1);
    }
}
