// SPDX-License-Identifier: MIT
#include "TexLog.h"

#include <cctype>
#include <cstring>

namespace {

// Whether the line starts with the literal: compared in place, where starts_with calls the
// library for every line of a log full of boxes.
template <std::size_t N> bool Opens(std::string_view line, const char (&literal)[N]) {
    return line.size() >= N - 1 && std::memcmp(line.data(), literal, N - 1) == 0;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// After position i, one or more digits, then end or what must follow them; returns the position
// after the digits, or npos.
std::size_t SkipNumber(std::string_view line, std::size_t i) {
    const std::size_t start = i;
    while (i < line.size() && IsDigit(line[i])) {
        ++i;
    }
    return i == start ? std::string_view::npos : i;
}

// "l.12" alone or followed by a blank and the text TeX was reading.
bool IsErrorContext(std::string_view line) {
    if (!line.starts_with("l.")) {
        return false;
    }
    const std::size_t after = SkipNumber(line, 2);
    return after != std::string_view::npos && (after == line.size() || line[after] == ' ');
}

// "file:12: message", as TeX writes errors with -file-line-error.
bool IsFileLineError(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos || line.front() == ' ') {
        return false;
    }
    const std::size_t after = SkipNumber(line, colon + 1);
    return after != std::string_view::npos && after < line.size() && line[after] == ':' &&
           (after + 1 == line.size() || line[after + 1] == ' ');
}

// "LaTeX Warning: ", "LaTeX Font Warning: ", "Package hyperref Warning: ", "Class x Warning: ".
bool IsLatexWarning(std::string_view line) {
    if (!line.starts_with("LaTeX ") && !line.starts_with("Package ") &&
        !line.starts_with("Class ")) {
        return false;
    }
    const std::size_t warning = line.find(" Warning:");
    return warning != std::string_view::npos &&
           line.substr(0, warning).find(':') == std::string_view::npos;
}

} // namespace

TexLineKind ClassifyTexLine(std::string_view line) {
    if (line.starts_with('!') || IsFileLineError(line)) {
        return TexLineKind::Error;
    }
    // Every other kind starts with its own letter: one look at it spares the others' tests
    // on each line of a long log.
    switch (line.empty() ? '\0' : line.front()) {
    case 'l':
        return IsErrorContext(line) ? TexLineKind::ErrorContext : TexLineKind::Plain;
    case 'L':
    case 'P':
    case 'C':
        return IsLatexWarning(line) ? TexLineKind::Warning : TexLineKind::Plain;
    case 'p':
        return line.starts_with("pdfTeX warning") ? TexLineKind::Warning : TexLineKind::Plain;
    case 'O':
        return Opens(line, "Overfull \\hbox") || Opens(line, "Overfull \\vbox")
                   ? TexLineKind::Box
                   : TexLineKind::Plain;
    case 'U':
        return Opens(line, "Underfull \\hbox") || Opens(line, "Underfull \\vbox")
                   ? TexLineKind::Box
                   : TexLineKind::Plain;
    default:
        break;
    }
    return TexLineKind::Plain;
}

void TexCounts::Count(TexLineKind kind) {
    errors += kind == TexLineKind::Error ? 1 : 0;
    warnings += kind == TexLineKind::Warning ? 1 : 0;
    boxes += kind == TexLineKind::Box ? 1 : 0;
}
