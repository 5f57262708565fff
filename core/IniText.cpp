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

} // namespace

std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section,
                                             std::string_view key) {
    bool inSection = false;
    for (size_t pos = 0; pos < text.size();) {
        const Line line = LineAt(text, pos);
        pos = line.next;
        const ParsedLine parsed = Parse(ContentOf(text, line));
        if (parsed.kind == LineKind::Section) {
            if (inSection) {
                return std::nullopt;
            }
            inSection = SameName(parsed.name, section);
        } else if (inSection && parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
            return parsed.value;
        }
    }
    return std::nullopt;
}

std::string AssignIniValue(std::string_view text, std::string_view section, std::string_view key,
                           std::string_view value) {
    const std::string_view eol = LineEndStyle(text);
    const std::string keyLine = KeyLine(key, value);
    std::string result;
    result.reserve(text.size() + section.size() + keyLine.size() + 8);

    bool inSection = false;
    Line anchor; // the section's header or its last key line: a new key goes after it
    Line last;
    for (size_t pos = 0; pos < text.size();) {
        const Line line = LineAt(text, pos);
        pos = line.next;
        last = line;
        const ParsedLine parsed = Parse(ContentOf(text, line));
        if (parsed.kind == LineKind::Section) {
            if (inSection) {
                break;
            }
            inSection = SameName(parsed.name, section);
            anchor = line;
        } else if (inSection && parsed.kind == LineKind::Key) {
            if (SameName(parsed.name, key)) {
                result.append(text.substr(0, line.begin));
                result.append(keyLine);
                result.append(text.substr(line.contentEnd, line.next - line.contentEnd));
                result.append(EndingToAdd(line, eol));
                result.append(text.substr(line.next));
                return result;
            }
            anchor = line;
        }
    }

    if (inSection) {
        result.append(text.substr(0, anchor.next));
        result.append(EndingToAdd(anchor, eol));
        result.append(keyLine);
        result.append(eol);
        result.append(text.substr(anchor.next));
        return result;
    }

    result.append(text);
    if (!text.empty()) {
        result.append(EndingToAdd(last, eol));
        if (!TrimBlanks(ContentOf(text, last)).empty()) {
            result.append(eol);
        }
    }
    result += '[';
    result.append(section);
    result += ']';
    result.append(eol);
    result.append(keyLine);
    result.append(eol);
    return result;
}
