#pragma once

#include "TessaroError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class SettingsStore;

// The settings file could not be written; the text names the file.
class SettingsWriteError : public TessaroError {
public:
    explicit SettingsWriteError(const std::string& path);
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

    // Each write throws SettingsWriteError and leaves the file as it was when it fails.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::string path_;
    std::unique_ptr<SettingsStore> store_;
};
