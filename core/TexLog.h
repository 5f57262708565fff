// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a line of a TeX log says, for the digest the log viewer shows.
enum class TexLineKind : std::uint8_t {
    Plain,
    Error,        // "! ..." or, with -file-line-error, "file:12: ..."
    ErrorContext, // "l.12 ...": where TeX stopped reading
    Warning,      // "LaTeX Warning: ...", "Package x Warning: ...", "Class x Warning: ..."
    Box,          // "Overfull \hbox ...", "Underfull \vbox ..."
};

TexLineKind ClassifyTexLine(std::string_view line);

// Whether the user's next / previous error key stops at a line of this kind.
inline bool IsTexStop(TexLineKind kind) {
    return kind == TexLineKind::Error || kind == TexLineKind::Warning;
}

struct TexCounts {
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
    std::uint64_t boxes = 0;

    void Count(TexLineKind kind);
    bool operator==(const TexCounts&) const = default;
};
