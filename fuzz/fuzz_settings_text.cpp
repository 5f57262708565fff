// SPDX-License-Identifier: MIT
// Settings text reader and writer on arbitrary bytes. Besides surviving any input, it checks the
// promises the windows rely on: a value written reads back as written, within the reading rules
// (CR and LF stored as blanks, blanks trimmed, one pair of matching quotes removed, at most 2,047
// bytes cut at a character boundary); a write never changes the value of any other key, changes
// an existing key only between the blanks around its old value, keeps a byte-order mark, and
// gives a file with one kind of line end (CR, LF or CR LF) no other kind.
#include "IniFile.h"
#include "IniText.h"
#include "MemorySettingsStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr size_t MaxValueBytes = 2047;
constexpr size_t MaxProbes = 64;

void Check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", property);
        std::abort();
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    const auto fold = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

// The length of the UTF-8 character that starts with lead, or 0 when lead cannot start one.
size_t CharacterLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC0 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    return 0;
}

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t length = CharacterLength(static_cast<unsigned char>(s[i]));
        if (length == 0 || i + length > s.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// What a value stored as raw text must read back as.
void CheckReadBack(std::string_view raw, std::string_view read) {
    std::string_view expected = Trim(raw);
    if (expected.size() >= 2 && (expected.front() == '"' || expected.front() == '\'') &&
        expected.back() == expected.front()) {
        expected = expected.substr(1, expected.size() - 2);
    }
    if (expected.size() <= MaxValueBytes) {
        Check(read == expected, "a value reads back without its blanks and enclosing quotes");
        return;
    }
    Check(expected.substr(0, read.size()) == read, "a cut value is the start of the value");
    Check(read.size() <= MaxValueBytes && read.size() > MaxValueBytes - 4,
          "a long value is cut just below 2,047 bytes");
    if (IsUtf8(expected)) {
        const auto next = static_cast<unsigned char>(expected[read.size()]);
        Check((next & 0xC0) != 0x80, "a long value is cut between characters");
        Check(read.size() + CharacterLength(next) > MaxValueBytes,
              "a long value keeps every character that fits");
    }
}

// Names the program could write: one line each, without surrounding blanks, and a key that
// neither holds "=" nor looks like a section line.
bool IsWritableName(std::string_view name, bool isKey) {
    if (name.find_first_of("\r\n") != std::string_view::npos || Trim(name) != name) {
        return false;
    }
    return !isKey || (name.find('=') == std::string_view::npos && !name.starts_with('['));
}

std::string StoredForm(std::string_view value) {
    std::string stored(value);
    for (char& c : stored) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return stored;
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The kinds of line end a text holds: "\r\n", "\r" and "\n".
std::vector<std::string> LineEnds(std::string_view text) {
    std::vector<std::string> kinds;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string kind;
        if (text.substr(i, 2) == "\r\n") {
            kind = "\r\n";
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            kind = std::string(1, text[i]);
        } else {
            continue;
        }
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

// What a key's raw value must be after a write of stored: the stored form between the blanks
// that stood around the old value, or the stored form alone for a new key.
std::string RewrittenValue(const std::optional<std::string_view>& old, std::string_view stored) {
    if (!old) {
        return std::string(stored);
    }
    const size_t first = old->find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::string(*old) + std::string(stored);
    }
    const size_t last = old->find_last_not_of(" \t");
    return std::string(old->substr(0, first)) + std::string(stored) +
           std::string(old->substr(last + 1));
}

using Probe = std::pair<std::string, std::string>;

// Section and key names that occur in the text, plus the written key in every section seen: the
// keys whose values a write must leave alone. Lines are read loosely; a wrong guess only makes a
// probe that finds nothing before and after.
std::vector<Probe> ProbesIn(std::string_view text, std::string_view key) {
    std::vector<Probe> probes;
    std::string section;
    for (size_t begin = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
         begin < text.size() && probes.size() < MaxProbes;) {
        const size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
        const std::string_view line = text.substr(begin, end - begin);
        begin = text.substr(end, 2) == "\r\n" ? end + 2 : end + 1;
        const std::string_view trimmed = Trim(line);
        const size_t close = trimmed.rfind(']');
        if (trimmed.starts_with('[') && close != std::string_view::npos && close > 0) {
            section = Trim(trimmed.substr(1, close - 1));
            probes.emplace_back(section, key);
        } else if (const size_t equals = line.find('='); equals != std::string_view::npos) {
            probes.emplace_back(section, Trim(line.substr(0, equals)));
        }
    }
    return probes;
}

std::vector<std::optional<std::string>> ValuesOf(const std::vector<Probe>& probes,
                                                 std::string_view text) {
    std::vector<std::optional<std::string>> values;
    for (const auto& [section, key] : probes) {
        const auto value = FindIniValue(text, section, key);
        values.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
    }
    return values;
}

void CheckOtherKeysKept(const std::vector<Probe>& probes,
                        const std::vector<std::optional<std::string>>& before,
                        std::string_view text, std::string_view section,
                        const std::vector<std::string_view>& written) {
    const auto after = ValuesOf(probes, text);
    for (size_t i = 0; i < probes.size(); ++i) {
        const bool wasWritten =
            SameName(probes[i].first, section) &&
            std::any_of(written.begin(), written.end(),
                        [&](std::string_view key) { return SameName(probes[i].second, key); });
        if (!wasWritten) {
            Check(after[i] == before[i], "a write leaves every other key's value alone");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto number = input.ConsumeIntegral<int32_t>();
    const std::string section = input.ConsumeRandomLengthString(64);
    const std::string key = input.ConsumeRandomLengthString(64);
    const std::string value = input.ConsumeRandomLengthString(4096);
    const std::string otherKey = input.ConsumeRandomLengthString(64);
    const std::string otherValue = input.ConsumeRandomLengthString(256);
    const std::string text = input.ConsumeRemainingBytesAsString();

    MemoryFile file;
    file.contents = text;
    std::optional<std::string>& contents = file.contents;
    TIniFile ini("fuzz.INI", std::make_unique<MemorySettingsStore>(file));

    // Reading any text under any names.
    const std::string missing = "\x01missing";
    const std::string read = ini.ReadString(section, key, missing);
    const auto raw = FindIniValue(text, section, key);
    Check(FindIniValue(FindIniSection(text, section), section, key) == raw,
          "a key is found in its section's lines as in the whole text");
    if (raw) {
        CheckReadBack(*raw, read);
    } else {
        Check(read == missing, "a missing key reads as the default, unchanged");
    }
    ini.ReadInteger(section, key, 0);

    if (!IsWritableName(section, false) || !IsWritableName(key, true)) {
        return 0;
    }
    const std::vector<Probe> probes = ProbesIn(text, key);
    const auto before = ValuesOf(probes, text);

    ini.WriteString(section, key, value);
    Check(contents.has_value(), "a write leaves a file");
    const std::string stored = StoredForm(value);
    Check(FindIniValue(*contents, section, key) == RewrittenValue(raw, stored),
          "a value is stored as written, line ends as blanks, between the old value's blanks");
    CheckReadBack(stored, ini.ReadString(section, key, missing));
    CheckOtherKeysKept(probes, before, *contents, section, {key});
    Check(contents->starts_with(ByteOrderMark) == text.starts_with(ByteOrderMark),
          "a byte-order mark stays, and none is added");
    if (const auto ends = LineEnds(text); ends.size() <= 1) {
        Check(LineEnds(*contents) == (ends.empty() ? std::vector<std::string>{"\n"} : ends),
              "new lines end as the file's lines do");
    }

    ini.WriteInteger(section, key, number);
    Check(ini.ReadInteger(section, key, ~number) == number, "an integer reads back as written");
    CheckOtherKeysKept(probes, before, *contents, section, {key});

    if (!IsWritableName(otherKey, true)) {
        return 0;
    }
    // A section's values written at once, to the original text, end as they do written one
    // after another.
    contents = text;
    std::string oneByOne = text;
    TIniWrites writes;
    for (const auto& [k, v] : {std::pair{otherKey, otherValue}, std::pair{key, otherValue},
                               std::pair{otherKey, value}}) {
        oneByOne = AssignIniValue(oneByOne, section, k, v);
        writes.WriteString(k, v);
    }
    ini.WriteSection(section, writes);
    Check(*contents == oneByOne, "values written at once end as written one by one");
    CheckOtherKeysKept(probes, before, *contents, section, {key, otherKey});
    return 0;
}
