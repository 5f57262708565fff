#include "IniFile.h"

#include "IniText.h"
#include "ProfileInteger.h"
#include "SettingsStore.h"

#include <exception>
#include <optional>
#include <utility>

namespace {

constexpr size_t kMaxValueBytes = 2047;

std::string_view TrimBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string_view StripEnclosingQuotes(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// At most kMaxValueBytes, never ending inside a UTF-8 character; bytes that are not UTF-8 are
// cut where the limit falls.
std::string_view CapLength(std::string_view s) {
    if (s.size() <= kMaxValueBytes) {
        return s;
    }
    size_t start = kMaxValueBytes - 1;
    while (start > kMaxValueBytes - 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
        --start;
    }
    const auto lead = static_cast<unsigned char>(s[start]);
    const bool straddles = lead >= 0xC0 && start + Utf8SequenceLength(lead) > kMaxValueBytes;
    return s.substr(0, straddles ? start : kMaxValueBytes);
}

} // namespace

SettingsWriteError::SettingsWriteError(const std::string& path)
    : TessaroError(path + " に書き込めません") {}

TIniFile::TIniFile(std::string path, std::unique_ptr<SettingsStore> store)
    : path_(std::move(path)), store_(std::move(store)) {}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    std::optional<std::string> contents;
    try {
        contents = store_->Load();
    } catch (const SettingsStoreError&) {
        // An unreadable file reads like a missing one: every value takes its default.
    }
    if (!contents) {
        return std::string(def);
    }
    const std::optional<std::string_view> value = FindIniValue(*contents, section, key);
    if (!value) {
        return std::string(def);
    }
    return std::string(CapLength(StripEnclosingQuotes(TrimBlanks(*value))));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    return ParseProfileInteger(ReadString(section, key, "")).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    try {
        store_->Modify([&](const std::optional<std::string>& contents) {
            return AssignIniValue(contents ? std::string_view(*contents) : std::string_view(),
                                  section, key, value);
        });
    } catch (const std::exception&) {
        throw SettingsWriteError(path_);
    }
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}
