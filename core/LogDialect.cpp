// SPDX-License-Identifier: MIT
#include "LogDialect.h"

#include "LogLines.h"
#include "ToolLogs.h"
#include "Utf8Check.h"

namespace {

// The length of the character that starts with this byte: UTF-8's lead bytes tell it; the lead
// byte of a legacy Japanese encoding starts two bytes.
std::size_t CharacterLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return 2;
}

// "./", "../" or "/" first, looked at byte by byte: starts_with a literal calls the library's
// memcmp, and this is asked of every line that fills the wrap width.
bool StartsWithPath(std::string_view line) {
    std::size_t dots = 0;
    while (dots < 2 && dots < line.size() && line[dots] == '.') {
        ++dots;
    }
    return dots < line.size() && line[dots] == '/';
}

// TeX starts a message on a new line only when the last one holds something: after a line it
// broke at the full width, a message starts right on the next line.
// The rest of a broken file name may look like a whole "name.tex:12: message" itself; a file
// name that TeX writes at a message's start starts with "./", "../" or "/".
// nextKind: ClassifyTexLine(next), told here when not given.
bool OpensMessage(std::string_view next, const TexLineKind* nextKind) {
    if (next.starts_with('!') || StartsWithPath(next)) {
        return true;
    }
    const TexLineKind kind = nextKind != nullptr ? *nextKind : ClassifyTexLine(next);
    return kind != TexLineKind::Plain && kind != TexLineKind::Error;
}

bool WrapsLikeTex(LogTool tool) {
    return tool == LogTool::Tex || tool == LogTool::Unnamed;
}

} // namespace

LogTool DetectLogTool(std::string_view firstLine) {
    if (firstLine.find("> INFO - This is Biber ") != std::string_view::npos) {
        return LogTool::Biber;
    }
    constexpr std::string_view banner = "This is ";
    if (!firstLine.starts_with(banner)) {
        return LogTool::Unnamed;
    }
    const std::string_view rest = firstLine.substr(banner.size());
    const std::string_view name = rest.substr(0, rest.find_first_of(", "));
    if (name.find("BibTeX") != std::string_view::npos ||
        rest.substr(0, rest.find(',')).find("BibTeX") != std::string_view::npos) {
        return LogTool::Bibtex;
    }
    if (name.ends_with("makeindex") || name.ends_with("mendex")) {
        return LogTool::Makeindex;
    }
    if (name.ends_with("TeX")) {
        return LogTool::Tex;
    }
    return LogTool::Other;
}

TexLineKind ClassifyLogLine(LogTool tool, std::string_view line) {
    switch (tool) {
    case LogTool::Unnamed:
    case LogTool::Tex:
        return ClassifyTexLine(line);
    case LogTool::Bibtex:
        return ClassifyBibtexLine(line);
    case LogTool::Biber:
        return ClassifyBiberLine(line);
    case LogTool::Makeindex:
        return ClassifyMakeindexLine(line);
    case LogTool::Other:
        break;
    }
    return TexLineKind::Plain;
}

std::size_t PrintedLength(std::string_view line, WrapCount count) {
    if (count == WrapCount::Bytes) {
        return line.size();
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t bytes = CharacterLength(static_cast<unsigned char>(line[i]));
        // A byte that starts no whole UTF-8 character is one byte pTeX wrote as it was.
        const bool whole =
            bytes > 1 && i + bytes <= line.size() && IsValidUtf8(line.substr(i, bytes));
        length += whole ? 2 : 1;
        i += whole ? bytes : 1;
    }
    return length;
}

namespace {

bool ContinuesOn(std::string_view line, std::string_view next, std::size_t width, WrapCount count,
                 const TexLineKind* nextKind) {
    if (width == NoWrap) {
        return false;
    }
    // The lengths first: most lines end short of the width, and then the next line's text need
    // not be looked at.
    // Bytes are counted without a call: the indexer asks this of every line.
    const std::size_t length = count == WrapCount::Bytes ? line.size() : PrintedLength(line, count);
    if (length > width || (length < width && next.empty())) {
        return false;
    }
    if (length < width) {
        const std::size_t bytes = CharacterLength(static_cast<unsigned char>(next.front()));
        const std::size_t printed = count == WrapCount::PtexEuc && bytes > 1 ? 2 : bytes;
        if (length + printed <= width) {
            return false;
        }
    }
    return !OpensMessage(next, nextKind);
}

} // namespace

bool ContinuesOnNext(std::string_view line, std::string_view next, std::size_t width,
                     WrapCount count) {
    return ContinuesOn(line, next, width, count, nullptr);
}

bool ContinuesOnNext(std::string_view line, std::string_view next, TexLineKind nextKind,
                     const LogDialect& dialect) {
    // A message opens on what TeX's rules tell; the kind given is theirs for TeX's own logs.
    return ContinuesOn(line, next, dialect.wrapWidth, dialect.count,
                       WrapsLikeTex(dialect.tool) ? &nextKind : nullptr);
}

void WrapWidthGuess::See(std::size_t printedLength) {
    longer_ += printedLength > TexWrapWidth ? 1 : 0;
    if (printedLength > longest_) {
        longest_ = printedLength;
        longestSeen_ = 0;
    }
    longestSeen_ += printedLength == longest_ ? 1 : 0;
}

std::size_t WrapWidthGuess::Width() const {
    // TeX writes a few lines past the width itself (its memory statistics at the end).
    if (longer_ < 2) {
        return TexWrapWidth;
    }
    // A line cut into pieces for showing is no line TeX broke.
    return longestSeen_ >= 2 && longest_ < LongestLinePiece ? longest_ : NoWrap;
}

void LogDialectGuess::See(std::string_view line) {
    // The banner is written before the width is known.
    if (first_) {
        tool_ = DetectLogTool(line);
        // pTeX's banner names its encodings: "(utf8.euc)", written in UTF-8, counted in EUC-JP.
        count_ = tool_ == LogTool::Tex && line.find("(utf8.euc)") != std::string_view::npos
                     ? WrapCount::PtexEuc
                     : WrapCount::Bytes;
        first_ = false;
    } else {
        width_.See(PrintedLength(line, count_));
    }
}

LogDialect LogDialectGuess::Dialect() const {
    return {tool_, WrapsLikeTex(tool_) ? width_.Width() : NoWrap, count_};
}
