#include "ProgramKind.h"

#include "UniqueDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Bounds that no real executable comes near; anything larger is taken as a damaged file.
constexpr std::uint64_t MaxProgramHeaders = 4096;
constexpr std::uint64_t MaxDynamicBytes = 1 << 20;
constexpr std::uint64_t MaxStringTableBytes = 1 << 20;

constexpr std::uint32_t LoadSegment = 1;
constexpr std::uint32_t DynamicSegment = 2;
constexpr std::int64_t DynamicEnd = 0;
constexpr std::int64_t DynamicNeeded = 1;
constexpr std::int64_t DynamicStringTable = 5;
constexpr std::int64_t DynamicStringTableSize = 10;

// A read-only view of a regular file, read by offset with every range checked against its size.
class FileBytes {
public:
    explicit FileBytes(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {
        struct stat status {};
        if (fd_.get() >= 0 && ::fstat(fd_.get(), &status) == 0 && S_ISREG(status.st_mode)) {
            size_ = static_cast<std::uint64_t>(status.st_size);
            regular_ = true;
        }
    }

    bool IsRegular() const { return regular_; }
    std::uint64_t Size() const { return size_; }

    // Exactly count bytes at offset, or nothing when the file does not hold them.
    std::optional<std::vector<unsigned char>> Read(std::uint64_t offset,
                                                   std::uint64_t count) const {
        if (!regular_ || offset > size_ || count > size_ - offset) {
            return std::nullopt;
        }
        std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(fd_.get(), bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return std::nullopt;
            }
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }

private:
    UniqueDescriptor fd_;
    std::uint64_t size_ = 0;
    bool regular_ = false;
};

// Reads the fields of one ELF file, whose word size and byte order its identification gives.
class ElfFields {
public:
    ElfFields(bool is64, bool bigEndian) : is64_(is64), bigEndian_(bigEndian) {}

    bool Is64() const { return is64_; }

    std::uint64_t Unsigned(const unsigned char* at, int bytes) const {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int index = bigEndian_ ? i : bytes - 1 - i;
            value = (value << 8) | at[index];
        }
        return value;
    }
    std::uint64_t Word(const unsigned char* at) const { return Unsigned(at, is64_ ? 8 : 4); }

private:
    bool is64_;
    bool bigEndian_;
};

struct Segment {
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t address;
    std::uint64_t fileSize;
};

bool IsDisplayLibrary(std::string_view library) {
    for (const std::string_view prefix : {"libX11", "libxcb", "libwayland-client", "libgtk"}) {
        if (library.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    // libQt5Gui.so.5, libQt6Gui.so.6 and the like.
    const std::string_view stem = library.substr(0, library.find('.'));
    return stem.substr(0, 5) == "libQt" && stem.size() >= 8 &&
           stem.substr(stem.size() - 3) == "Gui";
}

std::optional<std::vector<Segment>> ReadSegments(const FileBytes& file, const ElfFields& elf,
                                                 const std::vector<unsigned char>& header) {
    const bool is64 = elf.Is64();
    const std::uint64_t tableOffset =
        is64 ? elf.Unsigned(&header[32], 8) : elf.Unsigned(&header[28], 4);
    const std::uint64_t entrySize = elf.Unsigned(&header[is64 ? 54 : 42], 2);
    const std::uint64_t count = elf.Unsigned(&header[is64 ? 56 : 44], 2);
    if (entrySize < (is64 ? 56U : 32U) || count == 0 || count > MaxProgramHeaders) {
        return std::nullopt;
    }
    const auto table = file.Read(tableOffset, entrySize * count);
    if (!table) {
        return std::nullopt;
    }
    std::vector<Segment> segments;
    for (std::uint64_t i = 0; i < count; ++i) {
        const unsigned char* entry = table->data() + i * entrySize;
        Segment segment{};
        segment.type = static_cast<std::uint32_t>(elf.Unsigned(entry, 4));
        segment.offset = is64 ? elf.Unsigned(entry + 8, 8) : elf.Unsigned(entry + 4, 4);
        segment.address = is64 ? elf.Unsigned(entry + 16, 8) : elf.Unsigned(entry + 8, 4);
        segment.fileSize = is64 ? elf.Unsigned(entry + 32, 8) : elf.Unsigned(entry + 16, 4);
        segments.push_back(segment);
    }
    return segments;
}

// The libraries an ELF file names as needed, or nothing when its dynamic section is damaged.
std::optional<std::vector<std::string>> NeededLibraries(const FileBytes& file, const ElfFields& elf,
                                                        const std::vector<Segment>& segments,
                                                        const Segment& dynamic) {
    if (dynamic.fileSize > MaxDynamicBytes) {
        return std::nullopt;
    }
    const auto table = file.Read(dynamic.offset, dynamic.fileSize);
    if (!table) {
        return std::nullopt;
    }
    const std::size_t entrySize = elf.Is64() ? 16 : 8;
    const std::size_t wordSize = entrySize / 2;
    std::vector<std::uint64_t> needed;
    std::optional<std::uint64_t> stringTable;
    std::optional<std::uint64_t> stringTableSize;
    for (std::size_t at = 0; at + entrySize <= table->size(); at += entrySize) {
        const auto tag = static_cast<std::int64_t>(elf.Word(table->data() + at));
        const std::uint64_t value = elf.Word(table->data() + at + wordSize);
        if (tag == DynamicEnd) {
            break;
        }
        if (tag == DynamicNeeded) {
            needed.push_back(value);
        } else if (tag == DynamicStringTable) {
            stringTable = value;
        } else if (tag == DynamicStringTableSize) {
            stringTableSize = value;
        }
    }
    if (needed.empty()) {
        return std::vector<std::string>{};
    }
    if (!stringTable) {
        return std::nullopt;
    }
    // The string table is given by address: find the loaded segment that holds it in the file.
    for (const Segment& segment : segments) {
        if (segment.type != LoadSegment || *stringTable < segment.address ||
            *stringTable - segment.address >= segment.fileSize) {
            continue;
        }
        const std::uint64_t skip = *stringTable - segment.address;
        if (segment.offset > file.Size() || skip > file.Size() - segment.offset) {
            return std::nullopt;
        }
        std::uint64_t size = segment.fileSize - skip;
        if (stringTableSize && *stringTableSize < size) {
            size = *stringTableSize;
        }
        if (size > MaxStringTableBytes) {
            size = MaxStringTableBytes;
        }
        const auto strings = file.Read(segment.offset + skip, size);
        if (!strings) {
            return std::nullopt;
        }
        std::vector<std::string> libraries;
        for (const std::uint64_t name : needed) {
            if (name >= strings->size()) {
                return std::nullopt;
            }
            const auto* begin = reinterpret_cast<const char*>(strings->data()) + name;
            const auto* end = reinterpret_cast<const char*>(strings->data()) + strings->size();
            std::string library;
            for (const char* c = begin; c != end && *c != '\0'; ++c) {
                library += *c;
            }
            libraries.push_back(std::move(library));
        }
        return libraries;
    }
    return std::nullopt;
}

ProgramKind ElfProgramKind(const FileBytes& file) {
    const auto ident = file.Read(0, 16);
    if (!ident) {
        return ProgramKind::Unrecognised;
    }
    const unsigned char wordClass = (*ident)[4];
    const unsigned char byteOrder = (*ident)[5];
    if ((wordClass != 1 && wordClass != 2) || (byteOrder != 1 && byteOrder != 2)) {
        return ProgramKind::Unrecognised;
    }
    const ElfFields elf(wordClass == 2, byteOrder == 2);
    const auto header = file.Read(0, elf.Is64() ? 64 : 52);
    if (!header) {
        return ProgramKind::Unrecognised;
    }
    const std::uint64_t type = elf.Unsigned(&(*header)[16], 2);
    constexpr std::uint64_t Executable = 2;
    constexpr std::uint64_t SharedObject = 3;
    if (type != Executable && type != SharedObject) {
        return ProgramKind::Unrecognised;
    }
    const auto segments = ReadSegments(file, elf, *header);
    if (!segments) {
        return ProgramKind::Unrecognised;
    }
    for (const Segment& segment : *segments) {
        if (segment.type != DynamicSegment) {
            continue;
        }
        const auto libraries = NeededLibraries(file, elf, *segments, segment);
        if (!libraries) {
            return ProgramKind::Unrecognised;
        }
        for (const auto& library : *libraries) {
            if (IsDisplayLibrary(library)) {
                return ProgramKind::Graphical;
            }
        }
        return ProgramKind::Console;
    }
    // Statically linked: it cannot have linked a display library.
    return ProgramKind::Console;
}

} // namespace

ProgramKind DetectProgramKind(const std::string& path) {
    const FileBytes file(path);
    const auto start = file.Read(0, std::min<std::uint64_t>(4, file.Size()));
    if (!start) {
        return ProgramKind::Unrecognised;
    }
    const std::string_view magic(reinterpret_cast<const char*>(start->data()), start->size());
    if (magic.substr(0, 2) == "#!") {
        return ProgramKind::Console;
    }
    if (magic == "\x7f"
                 "ELF") {
        return ElfProgramKind(file);
    }
    return ProgramKind::Unrecognised;
}
