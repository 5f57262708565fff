// SPDX-License-Identifier: MIT
#pragma once

#include "TexLog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The program that wrote a log, as its first line tells.
enum class LogTool : std::uint8_t {
    Unnamed,   // no banner: read as TeX, counted only once it shows TeX's errors
    Tex,       // "This is pTeX, Version ...", and every other TeX engine
    Bibtex,    // BibTeX, pBibTeX, upBibTeX: "This is BibTeX, Version ..."
    Biber,     // "[0] Config.pm:307> INFO - This is Biber 2.19"
    Makeindex, // makeindex, mendex, upmendex: "This is mendex, version ..."
    Other,     // a banner of a program not known here: no digest at all
};

LogTool DetectLogTool(std::string_view firstLine);

// Whether the log's lines are counted and coloured at all.
inline bool HasDigest(LogTool tool) {
    return tool != LogTool::Other;
}

// Whether a log of that tool with these counts gets a digest: a tool's log that is known, or a
// log without a banner that holds TeX's errors.
inline bool HasDigest(LogTool tool, const TexCounts& counts) {
    return HasDigest(tool) && (tool != LogTool::Unnamed || counts.errors > 0);
}

// What the line says in a log of that tool.
TexLineKind ClassifyLogLine(LogTool tool, std::string_view line);

// TeX breaks the lines it writes to its log at max_print_line bytes, 79 unless configured.
inline constexpr std::size_t TexWrapWidth = 79;
// The lines are never broken.
inline constexpr std::size_t NoWrap = 0;
// Bytes of a wrapped line that are joined for telling what it says; the rest of a longer run of
// full-width lines belongs to it without being read.
inline constexpr std::size_t LongestJoinedLine = 8192;
// The bytes read at the start of a log to tell the tool that wrote it and its wrap width.
inline constexpr std::size_t LogHeadBytes = std::size_t{64} * 1024;

// How TeX measures the lines it breaks.
enum class WrapCount : std::uint8_t {
    Bytes,   // the bytes written
    PtexEuc, // pTeX writing UTF-8 but counting in its EUC-JP: a multibyte character counts 2
};

// The line's length as TeX counted it.
std::size_t PrintedLength(std::string_view line, WrapCount count);

// Whether TeX broke line at the wrap width, so that next carries on the same line: line fills
// the width, or falls short of it by less than the character next starts with (pTeX keeps a
// multibyte character whole), and next does not open a message of its own ("!", a file name
// with -file-line-error, a warning, "l.12").
bool ContinuesOnNext(std::string_view line, std::string_view next, std::size_t width,
                     WrapCount count = WrapCount::Bytes);

// The wrap width that the lines at the head of a log show: TexWrapWidth unless two lines are
// longer; then the longest length when two lines have it (a raised max_print_line), else NoWrap.
class WrapWidthGuess {
public:
    void See(std::size_t printedLength);
    std::size_t Width() const;

private:
    std::size_t longest_ = 0;
    std::size_t longestSeen_ = 0;
    std::size_t longer_ = 0; // lines longer than TexWrapWidth
};

// How a log's lines are read: the tool that wrote it and where it breaks its lines.
struct LogDialect {
    LogTool tool = LogTool::Unnamed;
    std::size_t wrapWidth = TexWrapWidth;
    WrapCount count = WrapCount::Bytes;
    bool operator==(const LogDialect&) const = default;
};

// Whether the dialect's TeX broke line so that next carries it on.
inline bool ContinuesOnNext(std::string_view line, std::string_view next,
                            const LogDialect& dialect) {
    return ContinuesOnNext(line, next, dialect.wrapWidth, dialect.count);
}

// The same, where ClassifyLogLine(dialect.tool, next) is known already (the indexer tells every
// line once).
bool ContinuesOnNext(std::string_view line, std::string_view next, TexLineKind nextKind,
                     const LogDialect& dialect);

// The dialect of a log from the lines at its head, the first line, its banner, first.
class LogDialectGuess {
public:
    void See(std::string_view line);
    LogDialect Dialect() const;

private:
    bool first_ = true;
    LogTool tool_ = LogTool::Unnamed;
    WrapCount count_ = WrapCount::Bytes;
    WrapWidthGuess width_;
};
