// SPDX-License-Identifier: MIT
#include "ProgramKind.h"

#include "DescriptorReading.h"
#include "RegularFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <iterator>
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

// A read-only view of a regular file, read by offset with every range checked against its size.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) {
        struct stat status {};
        fd_ = OpenRegularFile(path, O_RDONLY, &status);
        regular_ = fd_.get() >= 0;
        size_ = regular_ ? static_cast<std::uint64_t>(status.st_size) : 0;
    }

    bool IsRegular() const { return regular_; }
    std::uint64_t Size() const { return size_; }

    // Exactly count bytes at offset, or nothing when the file does not hold them.
    std::optional<std::string> Read(std::uint64_t offset, std::uint64_t count) const {
        if (!regular_ || offset > size_ || count > size_ - offset) {
            return std::nullopt;
        }
        DescriptorBytes read = ReadDescriptorRange(fd_.get(), offset, count);
        if (read.bytes.size() != count) {
            return std::nullopt;
        }
        return std::move(read.bytes);
    }

    // One record of type Record at offset, as the file stores it.
    template <typename Record> std::optional<Record> ReadRecord(std::uint64_t offset) const {
        const auto bytes = Read(offset, sizeof(Record));
        if (!bytes) {
            return std::nullopt;
        }
        return RecordAt<Record>(*bytes, 0);
    }

    // The record of type Record that starts at byte at of bytes, which must hold it.
    template <typename Record> static Record RecordAt(const std::string& bytes, std::size_t at) {
        Record record{};
        std::memcpy(&record, bytes.data() + at, sizeof record);
        return record;
    }

private:
    UniqueDescriptor fd_{-1};
    std::uint64_t size_ = 0;
    bool regular_ = false;
};

// A field as this machine holds it, from a file whose byte order may be the other one.
class FieldOrder {
public:
    explicit FieldOrder(bool swapped) : swapped_(swapped) {}

    template <typename Field> Field operator()(Field value) const {
        if (!swapped_) {
            return value;
        }
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        std::reverse(std::begin(bytes), std::end(bytes));
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    bool swapped_;
};

// The record types of one ELF word size.
template <typename Header, typename ProgramHeader, typename DynamicEntry> struct ElfClass {
    using Ehdr = Header;
    using Phdr = ProgramHeader;
    using Dyn = DynamicEntry;
};
using Elf32 = ElfClass<Elf32_Ehdr, Elf32_Phdr, Elf32_Dyn>;
using Elf64 = ElfClass<Elf64_Ehdr, Elf64_Phdr, Elf64_Dyn>;

// What a program header says, whatever the word size.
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

template <typename Elf>
std::optional<std::vector<Segment>> ReadSegments(const FileBytes& file, const FieldOrder& order,
                                                 const typename Elf::Ehdr& header) {
    const std::uint64_t tableOffset = order(header.e_phoff);
    const std::uint64_t entrySize = order(header.e_phentsize);
    const std::uint64_t count = order(header.e_phnum);
    if (entrySize < sizeof(typename Elf::Phdr) || count == 0 || count > MaxProgramHeaders) {
        return std::nullopt;
    }
    const auto table = file.Read(tableOffset, entrySize * count);
    if (!table) {
        return std::nullopt;
    }
    std::vector<Segment> segments;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto entry = FileBytes::RecordAt<typename Elf::Phdr>(*table, i * entrySize);
        segments.push_back({order(entry.p_type), order(entry.p_offset), order(entry.p_vaddr),
                            order(entry.p_filesz)});
    }
    return segments;
}

// The libraries an ELF file names as needed, or nothing when its dynamic section is damaged.
template <typename Elf>
std::optional<std::vector<std::string>>
NeededLibraries(const FileBytes& file, const FieldOrder& order,
                const std::vector<Segment>& segments, const Segment& dynamic) {
    if (dynamic.fileSize > MaxDynamicBytes) {
        return std::nullopt;
    }
    const auto table = file.Read(dynamic.offset, dynamic.fileSize);
    if (!table) {
        return std::nullopt;
    }
    using Dyn = typename Elf::Dyn;
    std::vector<std::uint64_t> needed;
    std::optional<std::uint64_t> stringTable;
    std::optional<std::uint64_t> stringTableSize;
    for (std::size_t at = 0; at + sizeof(Dyn) <= table->size(); at += sizeof(Dyn)) {
        const auto entry = FileBytes::RecordAt<Dyn>(*table, at);
        const auto tag = static_cast<std::int64_t>(order(entry.d_tag));
        const std::uint64_t value = order(entry.d_un.d_val);
        if (tag == DT_NULL) {
            break;
        }
        if (tag == DT_NEEDED) {
            needed.push_back(value);
        } else if (tag == DT_STRTAB) {
            stringTable = value;
        } else if (tag == DT_STRSZ) {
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
        if (segment.type != PT_LOAD || *stringTable < segment.address ||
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
            // Up to its terminating zero, or to the table's end when it has none.
            libraries.emplace_back(strings->c_str() + name,
                                   strnlen(strings->c_str() + name, strings->size() - name));
        }
        return libraries;
    }
    return std::nullopt;
}

template <typename Elf> ProgramKind ElfProgramKind(const FileBytes& file, const FieldOrder& order) {
    const auto header = file.ReadRecord<typename Elf::Ehdr>(0);
    if (!header) {
        return ProgramKind::Unrecognised;
    }
    const auto type = order(header->e_type);
    if (type != ET_EXEC && type != ET_DYN) {
        return ProgramKind::Unrecognised;
    }
    const auto segments = ReadSegments<Elf>(file, order, *header);
    if (!segments) {
        return ProgramKind::Unrecognised;
    }
    for (const Segment& segment : *segments) {
        if (segment.type != PT_DYNAMIC) {
            continue;
        }
        const auto libraries = NeededLibraries<Elf>(file, order, *segments, segment);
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

// Reads the identification for the word size and byte order, then the file as such.
ProgramKind ElfProgramKind(const FileBytes& file) {
    const auto ident = file.Read(0, EI_NIDENT);
    if (!ident) {
        return ProgramKind::Unrecognised;
    }
    const auto wordClass = static_cast<unsigned char>((*ident)[EI_CLASS]);
    const auto byteOrder = static_cast<unsigned char>((*ident)[EI_DATA]);
    if (byteOrder != ELFDATA2LSB && byteOrder != ELFDATA2MSB) {
        return ProgramKind::Unrecognised;
    }
    const FieldOrder order((byteOrder == ELFDATA2MSB) != (std::endian::native == std::endian::big));
    switch (wordClass) {
    case ELFCLASS32:
        return ElfProgramKind<Elf32>(file, order);
    case ELFCLASS64:
        return ElfProgramKind<Elf64>(file, order);
    default:
        return ProgramKind::Unrecognised;
    }
}

} // namespace

ProgramKind DetectProgramKind(const std::string& path) {
    const FileBytes file(path);
    const auto start = file.Read(0, std::min<std::uint64_t>(SELFMAG, file.Size()));
    if (!start) {
        return ProgramKind::Unrecognised;
    }
    const std::string_view magic(*start);
    if (magic.substr(0, 2) == "#!") {
        return ProgramKind::Console;
    }
    if (magic == std::string_view(ELFMAG, SELFMAG)) {
        return ElfProgramKind(file);
    }
    return ProgramKind::Unrecognised;
}
