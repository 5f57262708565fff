// SPDX-License-Identifier: MIT
#pragma once

#include "TessaroError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SettingsStore;
class TIniFile;

// One section's values as the file held them when TIniFile::ReadSection read it: several keys
// taken from one read of the file, by the rules of TIniFile's reads.
class TIniSection {
public:
    std::string ReadString(std::string_view key, std::string_view def) const;
    int32_t ReadInteger(std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view key, bool def) const;

private:
    friend class TIniFile;
    TIniSection(std::string_view name, std::string_view lines);

    std::string name_;
    std::string lines_; // from the "[name]" line on; empty when the section is missing
};

// Values for one section, in order: gathered for TIniFile::WriteSection to write together, or
// what one copy of the program knows a section to hold.
class TIniWrites {
public:
    void WriteString(std::string_view key, std::string_view value);
    void WriteInteger(std::string_view key, int32_t value);
    void WriteBool(std::string_view key, bool value);

    // The key's last value (names matched without regard to case), or nothing.
    std::optional<std::string_view> Find(std::string_view key) const;

private:
    friend class TIniFile;
    // Sets the key's value in place, or adds it at the end.
    void Remember(std::string_view key, std::string value);

    std::vector<std::pair<std::string, std::string>> values_;
};

// One section's values for TIniFile::WriteSections, and what this copy of the program knows the
// section to hold (see the WriteSection that takes it).
struct TIniSectionWrites {
    std::string section;
    TIniWrites writes;
    TIniWrites* known = nullptr;
};

// The settings file could not be written; the text names the file.
class SettingsWriteError : public TessaroError {
public:
    explicit SettingsWriteError(const std::string& path);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The program's settings file: sections of "key=value" lines, names matched without regard to
// case. It keeps no copy of the contents: every read goes to the file, every write reaches it
// at once.
class TIniFile {
public:
    TIniFile(std::string path, std::unique_ptr<SettingsStore> store);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& Path() const { return path_; }

    // The stored text with surrounding blanks and one pair of matching enclosing quotes removed,
    // at most 2,047 bytes of it; def unchanged when the key is missing or the file unreadable.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Every key of one section from a single read of the file; as above, an unreadable file
    // reads as a missing one.
    TIniSection ReadSection(std::string_view section) const;

    // Each write throws SettingsWriteError and leaves the file as it was when it fails.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // All the values in one replace of the file, as the single writes in turn would leave it;
    // when it fails, none of them is written. A write that changes nothing leaves the file
    // untouched.
    void WriteSection(std::string_view section, const TIniWrites& writes);
    // As above, but only the keys whose value differs from what known says the file holds, or
    // which the file lacks: so one copy of the program does not undo another's changes to keys
    // it left alone. Once written, known holds every value of writes; after a failure it is
    // as it was, so the next write tries the same keys again.
    void WriteSection(std::string_view section, const TIniWrites& writes, TIniWrites& known);
    // Several sections, each as above, in one replace of the file: all of them or none.
    void WriteSections(const std::vector<TIniSectionWrites>& sections);

    // The file's text as WriteSections would leave it, without writing it: the whole settings to
    // keep elsewhere when the file cannot take them. Of a file that cannot be read, every value.
    std::string TextAfter(const std::vector<TIniSectionWrites>& sections) const;

private:
    // Sets the values of the sections that the text does not hold already; returns whether the
    // text changed.
    static bool AssignWrites(std::string& text, const std::vector<TIniSectionWrites>& sections);

    std::string path_;
    std::unique_ptr<SettingsStore> store_;
};
