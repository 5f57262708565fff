// SPDX-License-Identifier: MIT
#include "IniText.h"

#include "ByteChunks.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One line: [begin, contentEnd) is its text, the next line starts at next.
struct Line {
    size_t begin = 0;
    size_t contentEnd = 0;
    size_t next = 0;
    bool endsWithNewline = false;
};

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// CR, LF and CR LF each end a line, as editors on every system write them.
Line LineAt(std::string_view text, size_t begin) {
    Line line;
    line.begin = begin;
    // A vector of bytes at a time: the settings file may hold thousands of other programs' keys.
    const size_t end = byte_chunks::SkipPlain<byte_chunks::LineEnd>(
        reinterpret_cast<const unsigned char*>(text.data()), begin, text.size());
    line.contentEnd = end;
    line.endsWithNewline = end < text.size();
    line.next = end;
    if (line.endsWithNewline) {
        line.next += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    }
    return line;
}

// Where the first line starts: after the byte-order mark some editors put before UTF-8 text,
// which stays in the file but belongs to no line.
size_t FirstLineBegin(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

std::string_view ContentOf(std::string_view text, const Line& line) {
    return text.substr(line.begin, line.contentEnd - line.begin);
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine Parse(std::string_view content) {
    const size_t first = content.find_first_not_of(" \t");
    if (first != std::string_view::npos && content[first] == '[') {
        const size_t close = content.rfind(']');
        if (close != std::string_view::npos && close > first) {
            return {
                LineKind::Section, TrimBlanks(content.substr(first + 1, close - first - 1)), {}};
        }
    }
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return {LineKind::Key, TrimBlanks(content.substr(0, equals)), content.substr(equals + 1)};
}

// The line end of the file's first ended line; a file without one takes LF.
std::string_view LineEndStyle(std::string_view text) {
    const Line first = LineAt(text, FirstLineBegin(text));
    if (!first.endsWithNewline) {
        return "\n";
    }
    return text.substr(first.contentEnd, first.next - first.contentEnd);
}

// What must follow a line's bytes so that a further line can come after it. A lone CR in a
// CR LF file is a line end cut short, and is completed.
std::string_view EndingToAdd(std::string_view text, const Line& line, std::string_view eol) {
    if (!line.endsWithNewline) {
        return eol;
    }
    const bool loneCr = line.next - line.contentEnd == 1 && text[line.contentEnd] == '\r';
    return loneCr && eol == "\r\n" ? "\n" : "";
}

// The value as stored: each CR or LF a blank, so that it stays one line.
void AppendStoredValue(std::string& line, std::string_view value) {
    for (const char c : value) {
        line += IsLineEnd(c) ? ' ' : c;
    }
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key);
    line += '=';
    AppendStoredValue(line, value);
    return line;
}

// A key line with a new value: the key's own spelling, everything else before the "=" and the
// blanks around the old value stay as the file had them.
std::string WithValue(std::string_view content, std::string_view value) {
    const size_t equals = content.find('=');
    const std::string_view old = content.substr(equals + 1);
    const size_t first = old.find_first_not_of(" \t");
    const size_t leading = first == std::string_view::npos ? old.size() : first;
    const size_t trailingStart =
        first == std::string_view::npos ? old.size() : old.find_last_not_of(" \t") + 1;
    std::string line;
    line.reserve(content.size() + value.size());
    line.append(content.substr(0, equals + 1 + leading));
    AppendStoredValue(line, value);
    line.append(old.substr(trailingStart));
    return line;
}

// Whether a line may be a section line: most lines are keys, and this spares them the parsing.
bool MayOpenSection(std::string_view content) {
    const size_t first = content.find_first_not_of(" \t");
    return first != std::string_view::npos && content[first] == '[';
}

// The lines of a section (its header first) with the key set: an existing key's value replaced
// in place, a new key line after the section's last key line.
std::string AssignInSection(std::string_view lines, std::string_view key, std::string_view value,
                            std::string_view eol) {
    std::string result;
    result.reserve(lines.size() + key.size() + value.size() + 3);
    Line anchor = LineAt(lines, 0);
    for (size_t pos = anchor.next; pos < lines.size();) {
        const Line line = LineAt(lines, pos);
        pos = line.next;
        const std::string_view content = ContentOf(lines, line);
        const ParsedLine parsed = Parse(content);
        if (parsed.kind != LineKind::Key) {
            continue;
        }
        if (SameIniName(parsed.name, key)) {
            result.append(lines.substr(0, line.begin));
            result.append(WithValue(content, value));
            result.append(lines.substr(line.contentEnd, line.next - line.contentEnd));
            result.append(EndingToAdd(lines, line, eol));
            result.append(lines.substr(line.next));
            return result;
        }
        anchor = line;
    }
    result.append(lines.substr(0, anchor.next));
    result.append(EndingToAdd(lines, anchor, eol));
    result.append(KeyLine(key, value));
    result.append(eol);
    result.append(lines.substr(anchor.next));
    return result;
}

// The last line of a text that holds at least one.
Line LastLine(std::string_view text) {
    size_t end = text.size();
    if (text.ends_with("\r\n")) {
        end -= 2;
    } else if (IsLineEnd(text.back())) {
        --end;
    }
    size_t begin = end;
    while (begin > FirstLineBegin(text) && !IsLineEnd(text[begin - 1])) {
        --begin;
    }
    return LineAt(text, begin);
}

// Adds a new section holding one key line at the end of the text, after a blank line.
void AppendSection(std::string& text, std::string_view section, std::string_view keyLine,
                   std::string_view eol) {
    if (text.size() > FirstLineBegin(text)) {
        const Line last = LastLine(text);
        const bool blank = TrimBlanks(ContentOf(text, last)).empty();
        text.append(EndingToAdd(text, last, eol));
        if (!blank) {
            text.append(eol);
        }
    }
    text += '[';
    text.append(section);
    text += ']';
    text.append(eol);
    text.append(keyLine);
    text.append(eol);
}

} // namespace

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool SameIniName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::string_view FindIniSection(std::string_view text, std::string_view section) {
    size_t start = std::string_view::npos;
    for (size_t pos = FirstLineBegin(text); pos < text.size();) {
        const Line line = LineAt(text, pos);
        pos = line.next;
        const std::string_view content = ContentOf(text, line);
        if (!MayOpenSection(content)) {
            continue;
        }
        const ParsedLine parsed = Parse(content);
        if (parsed.kind != LineKind::Section) {
            continue;
        }
        if (start != std::string_view::npos) {
            return text.substr(start, line.begin - start);
        }
        if (SameIniName(parsed.name, section)) {
            start = line.begin;
        }
    }
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section,
                                             std::string_view key) {
    const std::string_view lines = FindIniSection(text, section);
    for (size_t pos = lines.empty() ? 0 : LineAt(lines, 0).next; pos < lines.size();) {
        const Line line = LineAt(lines, pos);
        pos = line.next;
        const ParsedLine parsed = Parse(ContentOf(lines, line));
        if (parsed.kind == LineKind::Key && SameIniName(parsed.name, key)) {
            return parsed.value;
        }
    }
    return std::nullopt;
}

std::string AssignIniValue(std::string_view text, std::string_view section, std::string_view key,
                           std::string_view value) {
    std::string result(text);
    AssignIniValues(result, section, {{std::string(key), std::string(value)}});
    return result;
}

bool AssignIniValues(std::string& text, std::string_view section,
                     const std::vector<std::pair<std::string, std::string>>& values) {
    // No write changes which line end comes first, so the style holds for every value.
    const std::string eol(LineEndStyle(text));
    bool changed = false;
    for (size_t i = 0; i < values.size();) {
        const std::string_view lines = FindIniSection(text, section);
        if (lines.empty()) {
            AppendSection(text, section, KeyLine(values[i].first, values[i].second), eol);
            changed = true;
            ++i;
            continue;
        }
        // Every change falls inside the section, so only its lines are rebuilt for each key.
        const size_t start = static_cast<size_t>(lines.data() - text.data());
        std::string part(lines);
        for (; i < values.size(); ++i) {
            part = AssignInSection(part, values[i].first, values[i].second, eol);
        }
        if (part != lines) {
            text.replace(start, lines.size(), part);
            changed = true;
        }
    }
    return changed;
}
