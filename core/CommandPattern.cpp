// SPDX-License-Identifier: MIT
#include "CommandPattern.h"

#include <utility>

namespace {

// The placeholder letter ("F", "B" or "E") when a placeholder starts at position i.
std::optional<char> PlaceholderAt(const std::string& pattern, std::size_t i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
        return std::nullopt;
    }
    const char letter = pattern[i + 1];
    if (letter == 'F' || letter == 'B' || letter == 'E') {
        return letter;
    }
    return std::nullopt;
}

std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

// One scan that splits the pattern into words and, when a file is given, puts the file's parts in
// place of the placeholders. Placeholders are recognised in the pattern text itself and their text
// is copied as it is, outside the quote and blank rules.
std::vector<std::string> SplitWords(const std::string& pattern, const SourcePath* file) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (file != nullptr) {
            if (const auto letter = PlaceholderAt(pattern, i)) {
                const std::string& text = *letter == 'F'   ? file->name
                                          : *letter == 'B' ? file->base
                                                           : file->ext;
                word += text;
                // %F stands for a quoted name, so it makes a word even when the name is empty;
                // an empty %B or %E is nothing, as it is in the parameter text.
                inWord = inWord || *letter == 'F' || !text.empty();
                i += 2;
                continue;
            }
        }
        if (c == '"') {
            if (quoted && i + 1 < pattern.size() && pattern[i + 1] == '"') {
                word += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
        ++i;
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

SourcePath SplitSourcePath(const std::string& path) {
    SourcePath parts;
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        parts.name = path;
    } else {
        parts.dir = path.substr(0, slash + 1);
        parts.name = path.substr(slash + 1);
    }
    const auto dot = parts.name.rfind('.');
    if (dot == std::string::npos) {
        parts.base = parts.name;
    } else {
        parts.base = parts.name.substr(0, dot);
        parts.ext = parts.name.substr(dot + 1);
    }
    return parts;
}

std::string ExpandOption(const std::string& pattern, const std::string& name) {
    const SourcePath file = SplitSourcePath(name);
    std::string text;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (const auto letter = PlaceholderAt(pattern, i)) {
            text += *letter == 'F' ? Quoted(file.name) : *letter == 'B' ? file.base : file.ext;
            i += 2;
        } else {
            text += pattern[i];
            ++i;
        }
    }
    return text;
}

std::vector<std::string> SplitPatternWords(const std::string& pattern) {
    return SplitWords(pattern, nullptr);
}

std::vector<std::string> ExpandArguments(const std::string& pattern, const std::string& name) {
    const SourcePath file = SplitSourcePath(name);
    return SplitWords(pattern, &file);
}

std::string LogPathFor(const std::string& sourcePath, const std::string& logExt) {
    const SourcePath parts = SplitSourcePath(sourcePath);
    const bool hasDot = parts.name.find('.') != std::string::npos;
    return (hasDot ? parts.dir + parts.base : sourcePath) + "." + logExt;
}

std::optional<std::string> CommandLineSourceFile(const std::vector<std::string>& args) {
    std::optional<std::string> file;
    for (const auto& arg : args) {
        if (arg.empty()) {
            continue;
        }
        if (file) {
            return std::nullopt;
        }
        file = arg;
    }
    return file;
}
