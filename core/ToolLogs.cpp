// SPDX-License-Identifier: MIT
#include "ToolLogs.h"

namespace {

// Sorts single lines from the logs of bibliography and index tools into TexLineKind values by
// fixed prefixes and substrings. Each classifier keeps no state between lines, and its first
// matching test decides; a line that matches none is Plain.
bool Contains(std::string_view line, std::string_view part) {
    return line.find(part) != std::string_view::npos;
}

} // namespace

TexLineKind ClassifyBibtexLine(std::string_view line) {
    if (line.starts_with("Warning--")) {
        return TexLineKind::Warning;
    }
    if (Contains(line, "---line ") || Contains(line, "---while reading file ") ||
        Contains(line, "---this can't happen")) {
        return TexLineKind::Error;
    }
    return TexLineKind::Plain;
}

TexLineKind ClassifyBiberLine(std::string_view line) {
    if (!line.starts_with('[')) {
        return TexLineKind::Plain;
    }
    if (Contains(line, "> ERROR - ")) {
        return TexLineKind::Error;
    }
    if (Contains(line, "> WARN - ")) {
        return TexLineKind::Warning;
    }
    return TexLineKind::Plain;
}

TexLineKind ClassifyMakeindexLine(std::string_view line) {
    if (line.starts_with("!! ")) {
        return TexLineKind::Error;
    }
    // mendex writes its warnings after what it was doing, on the same line.
    if (line.starts_with("## Warning") || Contains(line, "Warning: ")) {
        return TexLineKind::Warning;
    }
    return TexLineKind::Plain;
}
