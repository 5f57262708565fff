#include "IniText.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// One line: [begin, contentEnd) is its text, the next line starts at next.
struct Line {
    size_t begin = 0;
    size_t contentEnd = 0;
    size_t next = 0;
    bool endsWithNewline = false;
};

// A CR before LF, or before the end of the text, belongs to the line end.
Line LineAt(std::string_view text, size_t begin) {
    Line line;
    line.begin = begin;
    const size_t newline = text.find('\n', begin);
    line.endsWithNewline = newline != std::string_view::npos;
    line.next = line.endsWithNewline ? newline + 1 : text.size();
    line.contentEnd = line.endsWithNewline ? newline : text.size();
    if (line.contentEnd > begin && text[line.contentEnd - 1] == '\r') {
        --line.contentEnd;
    }
    return line;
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

std::string_view LineEndStyle(std::string_view text) {
    const size_t newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                         : "\n";
}

// What must follow a line's bytes so that a further line can come after it.
std::string_view EndingToAdd(const Line& line, std::string_view eol) {
    if (line.endsWithNewline) {
        return {};
    }
    return line.contentEnd < line.next ? "\n" : eol;
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key);
    line += '=';
    for (const char c : value) {
        line += c == '\r' || c == '\n' ? ' ' : c;
    }
    return line;
}

// Whether a line may be a section line: most lines are keys, and this spares them the parsing.
bool MayOpenSection(std::string_view content) {
    const size_t first = content.find_first_not_of(" \t");
    return first != std::string_view::npos && content[first] == '[';
}

// The lines of a section (its header first) with the key set: an existing key's line rewritten
// in place, a new one after the section's last key line.
std::string AssignInSection(std::string_view lines, std::string_view key, std::string_view keyLine,
                            std::string_view eol) {
    std::string result;
    result.reserve(lines.size() + keyLine.size() + 2);
    Line anchor = LineAt(lines, 0);
    for (size_t pos = anchor.next; pos < lines.size();) {
        const Line line = LineAt(lines, pos);
        pos = line.next;
        const ParsedLine parsed = Parse(ContentOf(lines, line));
        if (parsed.kind != LineKind::Key) {
            continue;
        }
        if (SameName(parsed.name, key)) {
            result.append(lines.substr(0, line.begin));
            result.append(keyLine);
            result.append(lines.substr(line.contentEnd, line.next - line.contentEnd));
            result.append(EndingToAdd(line, eol));
            result.append(lines.substr(line.next));
            return result;
        }
        anchor = line;
    }
    result.append(lines.substr(0, anchor.next));
    result.append(EndingToAdd(anchor, eol));
    result.append(keyLine);
    result.append(eol);
    result.append(lines.substr(anchor.next));
    return result;
}

// Adds a new section holding one key line at the end of the text, after a blank line.
void AppendSection(std::string& text, std::string_view section, std::string_view keyLine) {
    const std::string_view eol = LineEndStyle(text);
    if (!text.empty()) {
        const size_t searchEnd = text.back() == '\n' ? text.size() - 1 : text.size();
        const size_t newline = searchEnd == 0 ? std::string::npos : text.rfind('\n', searchEnd - 1);
        const Line last = LineAt(text, newline == std::string::npos ? 0 : newline + 1);
        const bool blank = TrimBlanks(ContentOf(text, last)).empty();
        text.append(EndingToAdd(last, eol));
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

std::string_view FindIniSection(std::string_view text, std::string_view section) {
    size_t start = std::string_view::npos;
    for (size_t pos = 0; pos < text.size();) {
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
        if (SameName(parsed.name, section)) {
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
        if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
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
    bool changed = false;
    for (size_t i = 0; i < values.size();) {
        const std::string_view lines = FindIniSection(text, section);
        if (lines.empty()) {
            AppendSection(text, section, KeyLine(values[i].first, values[i].second));
            changed = true;
            ++i;
            continue;
        }
        // Every change falls inside the section, so only its lines are rebuilt for each key.
        const size_t start = static_cast<size_t>(lines.data() - text.data());
        std::string part(lines);
        for (; i < values.size(); ++i) {
            // The line end style comes from the first line, which is the section's when it
            // opens the text.
            const std::string_view eol =
                LineEndStyle(start == 0 ? std::string_view(part) : std::string_view(text));
            part = AssignInSection(part, values[i].first,
                                   KeyLine(values[i].first, values[i].second), eol);
        }
        if (part != lines) {
            text.replace(start, lines.size(), part);
            changed = true;
        }
    }
    return changed;
}
