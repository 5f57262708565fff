// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reading and changing one value in the text of a settings file: "[section]" lines open
// sections, "key=value" lines hold values, names are matched after trimming blanks and without
// regard to ASCII case, lines end in CR, LF or CR LF, and a UTF-8 byte-order mark before the first
// line belongs to no line. Only the first section of a name and the first key of a name in it
// count; lines without "=" are ignored.

// The text without the blanks (spaces and tabs) at its start and end.
std::string_view TrimBlanks(std::string_view s);

// Whether two section or key names are the same, ASCII letters compared without regard to case.
bool SameIniName(std::string_view a, std::string_view b);

// The raw text after the "=" of the key's line (line end excluded), or nothing when the section
// or the key is missing.
std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section,
                                             std::string_view key);

// The lines of the section, from its "[section]" line up to the next section line or the end;
// empty when the section is missing. A key looked up in them is found as in the whole text.
std::string_view FindIniSection(std::string_view text, std::string_view section);

// The text with the key set to value. An existing key keeps its line: only the value between
// the blanks after its "=" and those at the line's end changes. A new key goes right after the
// last key line of its section; a new section goes at the end after a blank line. Every other
// byte stays as it was, except that a line which gains a line after it is ended first (a lone CR
// in a CR LF file is completed). New lines end as the file's first ended line does (LF when none
// is). Each CR or LF in value is stored as a blank, so a value stays one line.
std::string AssignIniValue(std::string_view text, std::string_view section, std::string_view key,
                           std::string_view value);

// Sets each key to its value in turn, as AssignIniValue does for each pair in order, but in place
// and in one pass over the text. Returns whether the text changed.
bool AssignIniValues(std::string& text, std::string_view section,
                     const std::vector<std::pair<std::string, std::string>>& values);
