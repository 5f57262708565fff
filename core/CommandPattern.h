// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

// A source file's path cut at its last "/": the folder (with its trailing "/"), the file name,
// and the name cut at its last "." into base name and extension (neither holds that dot).
struct SourcePath {
    std::string dir;
    std::string name;
    std::string base;
    std::string ext;
};

SourcePath SplitSourcePath(const std::string& path);

// The parameter text as one string, for display: "%F" becomes the name in double quotes (inner
// double quotes doubled), "%B" the base name, "%E" the extension. One left-to-right pass, so text
// put in by a placeholder is never taken for another placeholder.
std::string ExpandOption(const std::string& pattern, const std::string& name);

// Splits a parameter pattern into words the way a Windows program splits its command line: blanks
// (space, tab) separate words, double quotes group and are dropped, two double quotes inside a
// quoted stretch stand for one literal double quote, backslashes are ordinary characters.
std::vector<std::string> SplitPatternWords(const std::string& pattern);

// The arguments for the configured program: the pattern split into words as SplitPatternWords
// does, each placeholder of the pattern text replaced inside its word by the bare name, the base
// name or the extension. Inserted text is taken literally, so a name with blanks, quotes, "%" or
// anything else always stays within its one argument.
std::vector<std::string> ExpandArguments(const std::string& pattern, const std::string& name);

// The log file of a source file: the path up to the last "." of its file name (the whole path when
// the name has none), then "." and logExt.
std::string LogPathFor(const std::string& sourcePath, const std::string& logExt);

// The source file named on the program's command line (arguments after the program name): the one
// non-empty argument, or nothing when there is none or more than one.
std::optional<std::string> CommandLineSourceFile(const std::vector<std::string>& args);
