// SPDX-License-Identifier: MIT
#include "EditorCommand.h"

#include "CommandPattern.h"

#include <array>

namespace {

// Replaces %F and %L in one left-to-right pass; other text, inserted text included, stays.
std::string ExpandWord(const std::string& word, const std::string& file, const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // A "%" that ends the word or stands before another letter is copied as it is, and so is
        // the first "%" of "%%F": for the file a.tex that word becomes "%a.tex".
        if (word[i] == '%' && i + 1 < word.size() && (word[i + 1] == 'F' || word[i + 1] == 'L')) {
            // The extra step over the letter keeps it out of the output. The scan reads only word,
            // so a "%L" within the file's own name stays as text.
            out += word[i + 1] == 'F' ? file : line;
            ++i;
        } else {
            out += word[i];
        }
    }
    return out;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How an editor is told the line.
enum class LineForm : std::uint8_t {
    FileOnly,
    PlusLine,       // +12 file
    GotoFileColon,  // --goto file:12
    LineOption,     // --line 12 file
    LineEquals,     // --line=12 file
    PositionEquals, // --position=12 file
    FileColon,      // file:12
};

// program is compared with the command's base name in full and by case, so "/usr/bin/kate" matches
// "kate" while "Kate" does not.
struct KnownEditor {
    std::string_view program;
    LineForm form;
};

constexpr std::array<KnownEditor, 19> KnownEditors = {{
    {"code", LineForm::GotoFileColon},
    {"code-insiders", LineForm::GotoFileColon},
    {"codium", LineForm::GotoFileColon},
    {"emacs", LineForm::PlusLine},
    {"emacsclient", LineForm::PlusLine},
    {"vim", LineForm::PlusLine},
    {"vi", LineForm::PlusLine},
    {"gvim", LineForm::PlusLine},
    {"nvim", LineForm::PlusLine},
    {"gedit", LineForm::PlusLine},
    {"gnome-text-editor", LineForm::PlusLine},
    {"kate", LineForm::LineOption},
    {"kwrite", LineForm::LineOption},
    {"texstudio", LineForm::LineOption},
    {"geany", LineForm::LineEquals},
    {"mousepad", LineForm::LineEquals},
    {"texworks", LineForm::PositionEquals},
    {"subl", LineForm::FileColon},
    {"sublime_text", LineForm::FileColon},
}};

// The program of an Exec line, past "env" and its variables.
std::string ProgramOf(const std::vector<std::string>& words) {
    // A word holding "=" counts as a variable wherever it stands, so "env LANG=C /usr/bin/gedit
    // %U" gives "gedit". With no other word the result is empty, which FormOf turns into FileOnly.
    for (const std::string& word : words) {
        if (word != "env" && word.find('=') == std::string::npos) {
            return BaseName(word);
        }
    }
    return {};
}

LineForm FormOf(const std::string& program) {
    for (const KnownEditor& editor : KnownEditors) {
        if (program == editor.program) {
            return editor.form;
        }
    }
    return LineForm::FileOnly;
}

std::vector<std::string> FileAtLine(LineForm form, const std::string& file, std::uint64_t line) {
    const std::string number = std::to_string(line);
    switch (form) {
    case LineForm::FileOnly:
        // This leaves the switch for the final return, which passes the file alone and the line
        // number unused.
        break;
    case LineForm::PlusLine:
        return {"+" + number, file};
    case LineForm::GotoFileColon:
        return {"--goto", file + ":" + number};
    case LineForm::LineOption:
        return {"--line", number, file};
    case LineForm::LineEquals:
        return {"--line=" + number, file};
    case LineForm::PositionEquals:
        return {"--position=" + number, file};
    case LineForm::FileColon:
        return {file + ":" + number};
    }
    return {file};
}

bool IsFileCode(const std::string& word) {
    return word == "%f" || word == "%F" || word == "%u" || word == "%U";
}

} // namespace

std::vector<std::string> ExpandEditorCommand(const std::string& pattern, const std::string& file,
                                             std::uint64_t line) {
    std::vector<std::string> words = SplitPatternWords(pattern);
    const std::string number = std::to_string(line);
    for (std::string& word : words) {
        word = ExpandWord(word, file, number);
    }
    return words;
}

std::vector<std::string> SplitDesktopExec(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                // Closing the quotes does not end the word: a"b c"d is the one word "ab cd", and a
                // pair of quotes with nothing between them gives an empty word, since inWord stays
                // set.
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                // Inside quotes the character after a backslash is copied whatever it is, so an
                // escaped quote does not close the stretch. Outside quotes, or as the last
                // character, a backslash is an ordinary one.
                word += exec[++i];
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            inWord = true;
            if (c == '"') {
                quoted = true;
            } else {
                word += c;
            }
        }
    }
    // The last word has no blank after it to push it. A quoted stretch still open at the end of
    // the text also gives up here what it has gathered.
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> EditorAtLine(const std::vector<std::string>& execWords,
                                      const std::string& file, std::uint64_t line) {
    const std::vector<std::string> placed = FileAtLine(FormOf(ProgramOf(execWords)), file, line);
    std::vector<std::string> command;
    bool filePlaced = false;
    for (const std::string& word : execWords) {
        if (IsFileCode(word)) {
            // A second file code adds nothing, so the file is passed once however many codes the
            // entry has.
            if (!filePlaced) {
                command.insert(command.end(), placed.begin(), placed.end());
                filePlaced = true;
            }
        } else if (!(word.size() == 2 && word[0] == '%')) {
            // Only a word that is wholly "%" and one more character is left out; a longer word
            // with a "%" in it is passed on unchanged.
            command.push_back(word);
        }
    }
    if (!filePlaced) {
        command.insert(command.end(), placed.begin(), placed.end());
    }
    return command;
}

// The first match in a group of that name wins, also when the group appears more than once. A key
// with nothing after its "=" gives an empty string, while a missing key gives nullopt.
std::optional<std::string> DesktopFileValue(std::string_view text, std::string_view group,
                                            std::string_view key) {
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its LF: end is then npos, the line takes all that is left, and
        // the empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with('[')) {
            // Every header line sets this anew, so the next group's header ends the search in this
            // one, and keys before the first header are passed over.
            inGroup = line == "[" + std::string(group) + "]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        std::string_view name = line.substr(0, equals);
        // Blanks on both sides of "=" are dropped, but those at the end of the value stay. A
        // comment such as "#Exec=x" has the name "#Exec" and so does not match "Exec".
        while (name.ends_with(' ')) {
            name.remove_suffix(1);
        }
        if (name == key) {
            std::string_view value = line.substr(equals + 1);
            while (value.starts_with(' ')) {
                value.remove_prefix(1);
            }
            return std::string(value);
        }
    }
    return std::nullopt;
}

// The extension is taken from the base name, so "/a.tex/notes" has none and is plain text. Case
// counts: "A.TEX" is plain text too.
std::string SourceMimeType(const std::string& file) {
    const std::string name = BaseName(file);
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (const std::string_view tex : {"tex", "ltx", "sty", "cls", "dtx", "ins"}) {
        if (ext == tex) {
            return "text/x-tex";
        }
    }
    if (ext == "bib") {
        return "text/x-bibtex";
    }
    return "text/plain";
}
