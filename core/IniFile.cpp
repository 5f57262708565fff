// SPDX-License-Identifier: MIT
#include "IniFile.h"

#include "IniText.h"
#include "ProfileInteger.h"
#include "SettingsStore.h"

#include <exception>
#include <optional>
#include <utility>

namespace {

// Counted in bytes and applied when a value is read, after its blanks and enclosing quotes are
// gone.
constexpr size_t MaxValueBytes = 2047;

// Takes off one matching pair only: "'a'" in double quotes keeps its single quotes. The size check
// leaves a lone quote character as it is, since it would otherwise match itself.
std::string_view StripEnclosingQuotes(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// Goes by the lead byte alone and does not look at the bytes that follow; ASCII and continuation
// bytes count as 1.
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

// At most MaxValueBytes, never ending inside a UTF-8 character; bytes that are not UTF-8 are
// cut where the limit falls.
std::string_view CapLength(std::string_view s) {
    if (s.size() <= MaxValueBytes) {
        return s;
    }
    // Steps back over continuation bytes from the last byte that fits, index 2046, to 2043 at the
    // lowest, which is enough for a four-byte character. With a three-byte character at 2045 to
    // 2047, start ends at 2045, 2045 + 3 is above 2047, and the value is cut to 2045 bytes.
    size_t start = MaxValueBytes - 1;
    while (start > MaxValueBytes - 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
        --start;
    }
    const auto lead = static_cast<unsigned char>(s[start]);
    // A byte below 0xC0 here is ASCII or a continuation byte without a lead in reach, so nothing
    // is held back for it.
    const bool straddles = lead >= 0xC0 && start + Utf8SequenceLength(lead) > MaxValueBytes;
    return s.substr(0, straddles ? start : MaxValueBytes);
}

std::string BoolText(bool value) {
    return value ? "1" : "0";
}

} // namespace

SettingsWriteError::SettingsWriteError(const std::string& path)
    : TessaroError(path + " に書き込めません"), path_(path) {}

TIniSection::TIniSection(std::string_view name, std::string_view lines)
    : name_(name), lines_(lines) {}

// Blanks go before quotes, so blanks inside the quotes are part of the value. The default is
// returned as given, without trimming or cutting.
std::string TIniSection::ReadString(std::string_view key, std::string_view def) const {
    const std::optional<std::string_view> value = FindIniValue(lines_, name_, key);
    if (!value) {
        return std::string(def);
    }
    return std::string(CapLength(StripEnclosingQuotes(TrimBlanks(*value))));
}

// A missing key is read as an empty string and so ends like a key with an empty value. Text for
// which the parser gives no number yields def.
int32_t TIniSection::ReadInteger(std::string_view key, int32_t def) const {
    return ParseProfileInteger(ReadString(key, "")).value_or(def);
}

// Any number other than 0 is true; text that is no number gives the default.
bool TIniSection::ReadBool(std::string_view key, bool def) const {
    return ReadInteger(key, def ? 1 : 0) != 0;
}

// Adds an entry even when the key is already there; Find searches from the end, so the last one
// counts.
void TIniWrites::WriteString(std::string_view key, std::string_view value) {
    values_.emplace_back(key, value);
}

void TIniWrites::WriteInteger(std::string_view key, int32_t value) {
    WriteString(key, std::to_string(value));
}

void TIniWrites::WriteBool(std::string_view key, bool value) {
    WriteString(key, BoolText(value));
}

// The view refers to the entry held here, so use it before the list changes.
std::optional<std::string_view> TIniWrites::Find(std::string_view key) const {
    for (auto it = values_.rbegin(); it != values_.rend(); ++it) {
        if (SameIniName(it->first, key)) {
            return it->second;
        }
    }
    return std::nullopt;
}

// Replaces the value in place, unlike WriteString, so repeated saves do not lengthen the list of
// known values.
void TIniWrites::Remember(std::string_view key, std::string value) {
    for (auto& [name, stored] : values_) {
        if (SameIniName(name, key)) {
            stored = std::move(value);
            return;
        }
    }
    values_.emplace_back(key, std::move(value));
}

TIniFile::TIniFile(std::string path, std::unique_ptr<SettingsStore> store)
    : path_(std::move(path)), store_(std::move(store)) {}

// Defined where SettingsStore.h is included, because deleting the store through its unique_ptr
// needs the complete type.
TIniFile::~TIniFile() = default;

// Loads the store on each call. To read several values from the same state of the file, keep the
// returned section and ask it, rather than calling the ReadString, ReadInteger or ReadBool of this
// class for each.
TIniSection TIniFile::ReadSection(std::string_view section) const {
    std::optional<std::string> contents;
    try {
        contents = store_->Load();
    } catch (const SettingsStoreError&) {
        // An unreadable file reads like a missing one: every value takes its default.
    }
    return TIniSection(section, contents ? FindIniSection(*contents, section) : std::string_view());
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    return ReadSection(section).ReadString(key, def);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    return ReadSection(section).ReadInteger(key, def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadSection(section).ReadBool(key, def);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    TIniWrites writes;
    writes.WriteString(key, value);
    WriteSection(section, writes);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, BoolText(value));
}

void TIniFile::WriteSection(std::string_view section, const TIniWrites& writes) {
    // Without known values nothing is left out: each entry goes on to AssignIniValues.
    WriteSections({{std::string(section), writes, nullptr}});
}

void TIniFile::WriteSection(std::string_view section, const TIniWrites& writes, TIniWrites& known) {
    WriteSections({{std::string(section), writes, &known}});
}

// Throws SettingsWriteError when the store cannot be changed; the known values are then still as
// they were.
void TIniFile::WriteSections(const std::vector<TIniSectionWrites>& sections) {
    try {
        // The edit is made on the contents that Modify hands over, not on an earlier Load. A
        // missing file starts as empty text, and nullopt reports that the text did not change.
        store_->Modify([&](std::optional<std::string> contents) -> std::optional<std::string> {
            std::string text = std::move(contents).value_or(std::string());
            if (!AssignWrites(text, sections)) {
                return std::nullopt;
            }
            return text;
        });
    } catch (const std::exception&) {
        // Whatever the cause, callers meet this one error type, with the path in it.
        throw SettingsWriteError(path_);
    }
    // Reached only once Modify has returned, so known never holds a value whose write threw.
    // Entries are taken in order, so of two for one key the later is remembered.
    for (const TIniSectionWrites& s : sections) {
        if (s.known != nullptr) {
            for (const auto& [key, value] : s.writes.values_) {
                s.known->Remember(key, value);
            }
        }
    }
}

// Gives the text that the writes would lead to, without storing it and without touching the known
// values.
std::string TIniFile::TextAfter(const std::vector<TIniSectionWrites>& sections) const {
    std::optional<std::string> contents;
    try {
        contents = store_->Load();
    } catch (const SettingsStoreError&) {
        // What cannot be read is not kept: every value is written instead.
        std::string text;
        for (const TIniSectionWrites& s : sections) {
            AssignIniValues(text, s.section, s.writes.values_);
        }
        return text;
    }
    std::string text = std::move(contents).value_or(std::string());
    AssignWrites(text, sections);
    return text;
}

bool TIniFile::AssignWrites(std::string& text, const std::vector<TIniSectionWrites>& sections) {
    bool changedText = false;
    for (const TIniSectionWrites& s : sections) {
        // Looked up anew for each section and used before AssignIniValues changes text, since the
        // view points into it.
        const std::string_view lines = FindIniSection(text, s.section);
        // A key is left out only when its last value is the one known to be stored and the file
        // still holds the key.
        std::vector<std::pair<std::string, std::string>> changed;
        for (const auto& entry : s.writes.values_) {
            const std::optional<std::string_view> stored =
                s.known != nullptr ? s.known->Find(entry.first) : std::nullopt;
            // If known has Left=10 and 10 is written again, the key is left out even when the file
            // now says Left=99, so that value stays; were the key gone from the file, it would be
            // written. Find cannot come back empty here, as the key is from the same list.
            if (!stored || *stored != *s.writes.Find(entry.first) ||
                !FindIniValue(lines, s.section, entry.first)) {
                changed.push_back(entry);
            }
        }
        // The call stands before the "||" so that it runs for every section; the other way round,
        // sections after the first change would be skipped.
        changedText = AssignIniValues(text, s.section, changed) || changedText;
    }
    return changedText;
}
