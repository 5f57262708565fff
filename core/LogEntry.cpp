// SPDX-License-Identifier: MIT
#include "LogEntry.h"

#include <cctype>
#include <optional>

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The number that starts at position at, if one does.
std::optional<std::uint64_t> NumberAt(std::string_view text, std::size_t at) {
    std::uint64_t value = 0;
    std::size_t i = at;
    // Stops after 18 digits, as any such number fits in 64 bits; a longer run yields its first 18.
    // With no digit at the position the result is nullopt, not 0.
    for (; i < text.size() && IsDigit(text[i]) && i - at < 18; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    return i == at ? std::nullopt : std::optional<std::uint64_t>(value);
}

// The number right after the last occurrence of key.
std::optional<std::uint64_t> NumberAfter(std::string_view text, std::string_view key) {
    // Only the last key counts: if no digit follows it, earlier ones are not tried.
    const std::size_t at = text.rfind(key);
    return at == std::string_view::npos ? std::nullopt : NumberAt(text, at + key.size());
}

// The text from after key up to the first of the ends.
std::string TextAfter(std::string_view text, std::string_view key, std::string_view ends) {
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = text.substr(at + key.size());
    return std::string(rest.substr(0, rest.find_first_of(ends)));
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

LogEntryPlace TexPlace(std::string_view whole, const std::vector<std::string>& following) {
    LogEntryPlace place{{}, 0, std::string(whole)};
    if (whole.starts_with('!')) {
        place.message = Trimmed(whole.substr(1));
        // The next "!" opens another error, whose "l." line must not be credited to this one. In
        // "l.12 \foo" the digits after the two-byte prefix give 12.
        for (const std::string& next : following) {
            if (next.starts_with('!')) {
                break;
            }
            if (next.starts_with("l.")) {
                place.line = NumberAt(next, 2).value_or(0);
                break;
            }
        }
        return place;
    }
    if (ClassifyTexLine(whole) == TexLineKind::Error) {
        // "file:12: message": the file ends at the colon before the line number.
        for (std::size_t colon = whole.find(':'); colon != std::string_view::npos;
             colon = whole.find(':', colon + 1)) {
            const std::optional<std::uint64_t> line = NumberAt(whole, colon + 1);
            const std::size_t after = whole.find(':', colon + 1);
            if (line && after != std::string_view::npos &&
                whole.substr(colon + 1, after - colon - 1).find_first_not_of("0123456789") ==
                    std::string_view::npos) {
                place.file = std::string(whole.substr(0, colon));
                place.line = *line;
                place.message = Trimmed(whole.substr(after + 1));
                return place;
            }
        }
        return place;
    }
    if (const auto line = NumberAfter(whole, "input line ")) {
        place.line = *line;
    } else if (const auto lines = NumberAfter(whole, "at lines ")) {
        place.line = *lines;
    } else if (const auto at = NumberAfter(whole, "at line ")) {
        place.line = *at;
    }
    return place;
}

LogEntryPlace BibtexPlace(std::string_view whole) {
    LogEntryPlace place{{}, 0, std::string(whole)};
    const std::size_t at = whole.rfind("--line ");
    if (at != std::string_view::npos) {
        place.line = NumberAt(whole, at + 7).value_or(0);
        place.file = TextAfter(whole.substr(at), " of file ", " ");
        place.message = std::string(whole.substr(0, whole.substr(0, at).find_last_not_of('-') + 1));
    }
    if (place.message.starts_with("Warning--")) {
        place.message.erase(0, 9);
    }
    return place;
}

LogEntryPlace MakeindexPlace(std::string_view whole, const std::vector<std::string>& following) {
    LogEntryPlace place{{}, 0, std::string(whole)};
    if (whole.starts_with("!! ") || whole.starts_with("## ")) {
        // "!! Input index error (file = x.idx, line = 3):" then "   -- message".
        place.file = TextAfter(whole, "(file = ", ",;)");
        if (place.file.empty()) {
            place.file = TextAfter(whole, "(input = ", ",;)");
        }
        // Cut at ";" because NumberAfter takes the last match: "(input = x.idx, line = 4; output =
        // x.ind, line = 9)" must give 4, not 9.
        place.line = NumberAfter(whole.substr(0, whole.find(';')), "line = ").value_or(0);
        if (!following.empty() && Trimmed(following.front()).starts_with("-- ")) {
            place.message = Trimmed(following.front()).substr(3);
        }
        return place;
    }
    // mendex: "Warning: Incomplete first argument in index.idx, line 5....done".
    const std::size_t warning = whole.find("Warning: ");
    if (warning != std::string_view::npos) {
        const std::string_view rest = whole.substr(warning + 9);
        place.message = std::string(rest);
        const std::size_t in = rest.rfind(" in ");
        if (in != std::string_view::npos && rest.find(", line ", in) != std::string_view::npos) {
            place.file = TextAfter(rest.substr(in), " in ", ",");
            place.line = NumberAfter(rest, ", line ").value_or(0);
            place.message = std::string(rest.substr(0, in));
        }
    }
    return place;
}

LogEntryPlace BiberPlace(std::string_view whole) {
    LogEntryPlace place{{}, 0, std::string(whole)};
    for (const std::string_view key : {"> ERROR - ", "> WARN - "}) {
        const std::size_t at = whole.find(key);
        if (at != std::string_view::npos) {
            place.message = std::string(whole.substr(at + key.size()));
        }
    }
    place.line = NumberAfter(whole, ", line ").value_or(0);
    return place;
}

} // namespace

LogEntryPlace PlaceOfEntry(LogTool tool, std::string_view whole,
                           const std::vector<std::string>& following) {
    switch (tool) {
    case LogTool::Unnamed:
    case LogTool::Tex:
        return TexPlace(whole, following);
    case LogTool::Bibtex:
        return BibtexPlace(whole);
    case LogTool::Makeindex:
        return MakeindexPlace(whole, following);
    case LogTool::Biber:
        return BiberPlace(whole);
    case LogTool::Other:
        break;
    }
    return {{}, 0, std::string(whole)};
}
