// SPDX-License-Identifier: MIT
#include "ProgramKind.h"
#include "TestFiles.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds a small ELF executable image: header, a loadable segment over the whole file, a dynamic
// segment naming the needed libraries through a string table.
struct ElfImage {
    bool is64 = true;
    bool bigEndian = false;
    // Written in this order as the dynamic segment's library entries.
    std::vector<std::string> needed;
    bool dynamic = true;
    // Damage to apply, for the robustness cases.
    std::uint64_t programHeaderOffset = 0; // 0: right after the header
    std::uint16_t programHeaderCount = 0;  // 0: the real count
    bool stringTableOutsideSegments = false;
    bool neededNameOutsideTable = false;

    // Lays out the header, program headers, string table and dynamic entries, in that order. A
    // 64-bit image needing libc.so.6 and libX11.so.6 has its strings at 64 + 2 * 56 = 176. They
    // take 1 + 10 + 12 = 23 bytes, so the dynamic entries start at 199 rounded up to 200, and five
    // of 16 bytes end the image at 280.
    std::string Build() const {
        const std::size_t headerSize = is64 ? 64 : 52;
        const std::size_t entrySize = is64 ? 56 : 32;
        const std::size_t dynamicEntrySize = is64 ? 16 : 8;
        const std::size_t segments = dynamic ? 2 : 1;
        // Load addresses differ from file offsets by this much, so a reader that mistakes one for
        // the other does not find the string table.
        const std::uint64_t base = 0x10000;

        // An ELF string table starts with a zero byte, so offset 0 is the empty name and the first
        // library sits at 1.
        std::string strings(1, '\0');
        std::vector<std::uint64_t> nameOffsets;
        for (const auto& library : needed) {
            nameOffsets.push_back(strings.size());
            strings += library;
            strings += '\0';
        }
        const std::size_t stringsAt = headerSize + segments * entrySize;
        std::size_t dynamicAt = stringsAt + strings.size();
        dynamicAt = (dynamicAt + 7) / 8 * 8;
        // The three extra entries are the string table's address, its size and the terminator.
        const std::size_t dynamicEntries = dynamic ? nameOffsets.size() + 3 : 0;
        const std::size_t total = dynamicAt + dynamicEntries * dynamicEntrySize;

        std::string image(total, '\0');
        // Stores the low bytes of value in the image's byte order: put(16, 3, 2) writes 03 00, or
        // 00 03 when big-endian. The image already has its full size, as put does not grow it.
        const auto put = [&](std::size_t at, std::uint64_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
                image[at + static_cast<std::size_t>(i)] =
                    static_cast<char>((value >> shift) & 0xff);
            }
        };
        const int word = is64 ? 8 : 4;
        // The literal is split because E is a hex digit and would join the \x7f escape.
        image.replace(0, 4,
                      "\x7f"
                      "ELF");
        image[4] = static_cast<char>(is64 ? 2 : 1);
        image[5] = static_cast<char>(bigEndian ? 2 : 1);
        image[6] = 1;
        put(16, 3, 2); // position-independent executable
        put(18, is64 ? 62 : 3, 2);
        put(20, 1, 4);
        // From here on the two word sizes place their fields differently, since addresses and
        // offsets take 8 bytes in one and 4 in the other.
        put(is64 ? 32 : 28, programHeaderOffset != 0 ? programHeaderOffset : headerSize, word);
        put(is64 ? 52 : 40, headerSize, 2);
        put(is64 ? 54 : 42, entrySize, 2);
        put(is64 ? 56 : 44, programHeaderCount != 0 ? programHeaderCount : segments, 2);

        // Fills one program header. The 64-bit form has its flags before the offset, which moves
        // the offset to 8 instead of 4. Flags and alignment stay zero.
        const auto segment = [&](std::size_t index, std::uint32_t type, std::uint64_t offset,
                                 std::uint64_t size) {
            const std::size_t at = headerSize + index * entrySize;
            put(at, type, 4);
            put(at + (is64 ? 8 : 4), offset, word);
            put(at + (is64 ? 16 : 8), base + offset, word);
            put(at + (is64 ? 24 : 12), base + offset, word);
            put(at + (is64 ? 32 : 16), size, word);
            put(at + (is64 ? 40 : 20), size, word);
        };
        // Type 1 is a loadable segment. It covers the file from offset 0, so each byte's address
        // is base plus its offset.
        segment(0, 1, 0, total);
        image.replace(stringsAt, strings.size(), strings);
        if (dynamic) {
            // Type 2 is the dynamic segment. Its bytes lie inside the loadable one as well.
            segment(1, 2, dynamicAt, dynamicEntries * dynamicEntrySize);
            std::size_t at = dynamicAt;
            // Each call appends behind the previous one by advancing at, so the order of the calls
            // is the order in the file.
            const auto entry = [&](std::uint64_t tag, std::uint64_t value) {
                put(at, tag, word);
                put(at + static_cast<std::size_t>(word), value, word);
                at += dynamicEntrySize;
            };
            for (const auto offset : nameOffsets) {
                // Tag 1 names a needed library by its offset in the string table; the damaged form
                // points 100 bytes past the table's end.
                entry(1, neededNameOutsideTable ? strings.size() + 100 : offset);
            }
            // Tag 5 holds an address, not a file offset. The damaged one lies 4096 bytes beyond
            // the only loadable segment, so it maps to no place in the file.
            entry(5, stringTableOutsideSegments ? base + total + 4096 : base + stringsAt);
            entry(10, strings.size());
            // Tag 0 ends the list, so it has to come last.
            entry(0, 0);
        }
        return image;
    }
};

class ProgramKindTest : public ::testing::Test {
protected:
    // Gives every image a new file name, so no case sees the contents of an earlier one.
    ProgramKind KindOf(const std::string& contents) {
        const auto path = folder_.path() / ("file" + std::to_string(++files_));
        WriteFile(path, contents, 0755);
        return DetectProgramKind(path);
    }

    TemporaryFolder folder_;
    int files_ = 0;
};

ElfImage Linking(std::vector<std::string> libraries, bool is64 = true, bool bigEndian = false) {
    ElfImage image;
    image.needed = std::move(libraries);
    image.is64 = is64;
    image.bigEndian = bigEndian;
    return image;
}

} // namespace

TEST_F(ProgramKindTest, TellsConsoleFromGraphicalPrograms) {
    struct Case {
        const char* name;
        std::string contents;
        ProgramKind kind;
    };
    const Case cases[] = {
        {"shell script", "#!/bin/sh\necho hi\n", ProgramKind::Console},
        {"bare #!", "#!", ProgramKind::Console},
        {"libc only", Linking({"libc.so.6"}).Build(), ProgramKind::Console},
        {"Qt core without GUI", Linking({"libQt6Core.so.6", "libc.so.6"}).Build(),
         ProgramKind::Console},
        {"X11", Linking({"libc.so.6", "libX11.so.6"}).Build(), ProgramKind::Graphical},
        {"xcb extension", Linking({"libxcb-shm.so.0"}).Build(), ProgramKind::Graphical},
        {"Wayland", Linking({"libwayland-client.so.0"}).Build(), ProgramKind::Graphical},
        {"GTK", Linking({"libgtk-3.so.0"}).Build(), ProgramKind::Graphical},
        {"Qt 6 GUI", Linking({"libQt6Core.so.6", "libQt6Gui.so.6"}).Build(),
         ProgramKind::Graphical},
        {"Qt 5 GUI", Linking({"libQt5Gui.so.5"}).Build(), ProgramKind::Graphical},
        {"32-bit big-endian X11", Linking({"libX11.so.6"}, false, true).Build(),
         ProgramKind::Graphical},
        {"32-bit little-endian console", Linking({"libm.so.6"}, false, false).Build(),
         ProgramKind::Console},
        {"64-bit big-endian console", Linking({"libc.so.6"}, true, true).Build(),
         ProgramKind::Console},
        {"statically linked",
         [] {
             // Without a dynamic segment no library can be named, yet the file is still a
             // recognised program.
             ElfImage image;
             image.dynamic = false;
             return image.Build();
         }(),
         ProgramKind::Console},
        {"empty file", "", ProgramKind::Unrecognised},
        {"text file", "hello\n", ProgramKind::Unrecognised},
        {"magic only",
         "\x7f"
         "ELF",
         ProgramKind::Unrecognised},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf(c.contents), c.kind) << c.name;
    }
}

TEST_F(ProgramKindTest, DamagedElfFilesAreUnrecognised) {
    // The damage is applied before Build, which reads these fields. The image links libX11 and
    // would be graphical when whole, so a detector that ignores the damage fails the test.
    const auto damaged = [](auto damage) {
        ElfImage image = Linking({"libc.so.6", "libX11.so.6"});
        damage(image);
        return image.Build();
    };
    struct Case {
        const char* name;
        std::string contents;
    };
    // These two bytes have no field in ElfImage, so they are overwritten in the finished image.
    // ELF defines only 1 and 2 for each.
    std::string badClass = Linking({"libX11.so.6"}).Build();
    badClass[4] = 7;
    std::string badOrder = Linking({"libX11.so.6"}).Build();
    badOrder[5] = 0;
    // The overflowing offset is 2^64 - 9: adding the 112 bytes of two headers wraps to 103, which
    // looks as if it were inside the 280-byte file. The 60000 headers would take 3,360,000 bytes.
    const Case cases[] = {
        {"word size unknown", badClass},
        {"byte order unknown", badOrder},
        {"program headers past the end",
         damaged([](ElfImage& i) { i.programHeaderOffset = 1 << 20; })},
        {"program header offset overflowing",
         damaged([](ElfImage& i) { i.programHeaderOffset = ~std::uint64_t{0} - 8; })},
        {"too many program headers", damaged([](ElfImage& i) { i.programHeaderCount = 60000; })},
        {"string table outside every segment",
         damaged([](ElfImage& i) { i.stringTableOutsideSegments = true; })},
        {"library name outside the string table",
         damaged([](ElfImage& i) { i.neededNameOutsideTable = true; })},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf(c.contents), ProgramKind::Unrecognised) << c.name;
    }
}

TEST_F(ProgramKindTest, EveryTruncationOfAnElfFileIsUnrecognised) {
    for (const bool is64 : {true, false}) {
        const std::string whole = Linking({"libc.so.6", "libX11.so.6"}, is64).Build();
        // Shows that the uncut image is recognised, so the failures below come from the cut alone.
        ASSERT_EQ(KindOf(whole), ProgramKind::Graphical);
        // Even a cut of one byte counts, because the loadable segment claims the full size.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            EXPECT_EQ(KindOf(whole.substr(0, size)), ProgramKind::Unrecognised)
                << (is64 ? "64" : "32") << "-bit, cut to " << size << " bytes";
        }
    }
}

TEST(ProgramKind, SystemProgramsOfBothKinds) {
    EXPECT_EQ(DetectProgramKind("/bin/ls"), ProgramKind::Console);
    EXPECT_EQ(DetectProgramKind("/nonexistent/program"), ProgramKind::Unrecognised);
    EXPECT_EQ(DetectProgramKind("/tmp"), ProgramKind::Unrecognised);
    // Skipping leaves the test at once, so the checks that need no xterm come first.
    if (!std::filesystem::exists("/usr/bin/xterm")) {
        GTEST_SKIP() << "xterm is not installed";
    }
    EXPECT_EQ(DetectProgramKind("/usr/bin/xterm"), ProgramKind::Graphical);
}
