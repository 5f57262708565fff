// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's editor command: the pattern split into words as the parameter pattern is, then "%F"
// replaced by the file and "%L" by the line inside each word in one pass; the first word is the
// program. Empty for an empty pattern.
std::vector<std::string> ExpandEditorCommand(const std::string& pattern, const std::string& file,
                                             std::uint64_t line);

// A desktop entry's Exec value split into words by its quoting rules ("..." with \", \`, \$, \\).
std::vector<std::string> SplitDesktopExec(std::string_view exec);

// The desktop's editor, from its entry's Exec words, opening file at line in the form that editor
// understands (VS Code "--goto f:12", Emacs and Vim "+12 f", Kate "--line 12 f", ...), or the file
// alone for an editor not known. The file goes where the entry's %f, %F, %u or %U stands (at the
// end when none does); the entry's other field codes are dropped.
std::vector<std::string> EditorAtLine(const std::vector<std::string>& execWords,
                                      const std::string& file, std::uint64_t line);

// The value of key in group of a desktop entry or a mimeapps.list file.
std::optional<std::string> DesktopFileValue(std::string_view text, std::string_view group,
                                            std::string_view key);

// The MIME type a desktop looks up the editor of a source file by.
std::string SourceMimeType(const std::string& file);
