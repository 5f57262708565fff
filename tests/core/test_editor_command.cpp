// SPDX-License-Identifier: MIT
#include "EditorCommand.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// The pattern is cut into words and the values go inside them, so the blank in "/w/a b.tex" does
// not split the argument whether or not %F is quoted. %L becomes the line in decimal and may be
// joined to other text, as in "+%L" or "%F:%L". An unknown code such as %X stays.
TEST(EditorCommand, ThePatternTakesTheFileAndTheLine) {
    struct Case {
        const char* pattern;
        Words command;
    };
    const Case cases[] = {
        {"code --goto %F:%L", {"code", "--goto", "/w/a b.tex:12"}},
        {"emacsclient -n +%L %F", {"emacsclient", "-n", "+12", "/w/a b.tex"}},
        {"\"/opt/my editor/bin/ed\" -l%L \"%F\"", {"/opt/my editor/bin/ed", "-l12", "/w/a b.tex"}},
        {"ed %%F %X", {"ed", "%/w/a b.tex", "%X"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandEditorCommand(c.pattern, "/w/a b.tex", 12), c.command) << c.pattern;
    }
    // Inserted text is never expanded again.
    EXPECT_EQ(ExpandEditorCommand("ed %F", "/w/%L.tex", 3), (Words{"ed", "/w/%L.tex"}));
}

// Each editor's desktop entry as Debian and the editors' own packages write it, and the line
// form that editor understands.
TEST(EditorCommand, TheDesktopsEditorGetsTheLineInItsOwnForm) {
    // The Exec line goes through SplitDesktopExec first, and EditorAtLine then works on the
    // resulting words.
    struct Case {
        const char* exec;
        Words command;
    };
    const std::string f = "/w/a.tex";
    // The editor is recognised by the last part of its program path, and a leading env with its
    // assignments is skipped to find it. Field codes such as %F and %U are removed, and the file
    // goes at the end, after the line option or joined to the line as "file:7". A program that is
    // not recognised, such as leafpad or sh, gets the file without the line. In the sh row a
    // backslash inside quotes escapes a quote or a dollar sign.
    const Case cases[] = {
        {"/usr/share/code/code --unity-launch %F",
         {"/usr/share/code/code", "--unity-launch", "--goto", f + ":7"}},
        {"codium %F", {"codium", "--goto", f + ":7"}},
        {"emacs %F", {"emacs", "+7", f}},
        {"/usr/bin/emacsclient --alternate-editor= --reuse-frame %F",
         {"/usr/bin/emacsclient", "--alternate-editor=", "--reuse-frame", "+7", f}},
        {"sh -c \"if [ -n \\\"\\$*\\\" ]; then exec emacsclient; fi\" sh %F",
         {"sh", "-c", "if [ -n \"$*\" ]; then exec emacsclient; fi", "sh", f}},
        {"vim %F", {"vim", "+7", f}},
        {"gvim -f %F", {"gvim", "-f", "+7", f}},
        {"nvim %F", {"nvim", "+7", f}},
        {"gnome-text-editor %U", {"gnome-text-editor", "+7", f}},
        {"gedit %U", {"gedit", "+7", f}},
        {"kate -b %U", {"kate", "-b", "--line", "7", f}},
        {"kwrite %U", {"kwrite", "--line", "7", f}},
        {"geany %F", {"geany", "--line=7", f}},
        {"mousepad %U", {"mousepad", "--line=7", f}},
        {"texstudio %F", {"texstudio", "--line", "7", f}},
        {"texworks %F", {"texworks", "--position=7", f}},
        {"/opt/sublime_text/sublime_text --fwdargv0 \"$0\" %F",
         {"/opt/sublime_text/sublime_text", "--fwdargv0", "$0", f + ":7"}},
        {"subl %F", {"subl", f + ":7"}},
        {"env GDK_BACKEND=x11 gedit %U", {"env", "GDK_BACKEND=x11", "gedit", "+7", f}},
        {"leafpad %f", {"leafpad", f}},
        {"xed --icon %i %U", {"xed", "--icon", f}},
        {"editor", {"editor", f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorAtLine(SplitDesktopExec(c.exec), f, 7), c.command) << c.exec;
    }
}

// A value is looked up within the named group, so the two Exec keys do not mix. Blanks around the
// equals sign and a carriage return at the line end must not upset the lookup, and a missing key
// gives no value.
TEST(EditorCommand, DesktopFilesAreRead) {
    const std::string text = "[Desktop Entry]\r\nName=Kate\nExec = kate -b %U\nTerminal=false\n"
                             "[Desktop Action new]\nExec=kate --new\n";
    EXPECT_EQ(DesktopFileValue(text, "Desktop Entry", "Exec"), "kate -b %U");
    EXPECT_EQ(DesktopFileValue(text, "Desktop Entry", "Name"), "Kate");
    EXPECT_EQ(DesktopFileValue(text, "Desktop Action new", "Exec"), "kate --new");
    EXPECT_FALSE(DesktopFileValue(text, "Desktop Entry", "Icon"));
    // The same reader serves the association list. The value comes back whole, semicolons
    // included, and the group decides which of the two text/x-tex entries is found.
    const std::string mimeapps =
        "[Added Associations]\ntext/x-tex=a.desktop;\n"
        "[Default Applications]\ntext/x-tex=texstudio.desktop;b.desktop;\n";
    EXPECT_EQ(DesktopFileValue(mimeapps, "Default Applications", "text/x-tex"),
              "texstudio.desktop;b.desktop;");
    EXPECT_EQ(SourceMimeType("/w/paper.tex"), "text/x-tex");
    EXPECT_EQ(SourceMimeType("/w/refs.bib"), "text/x-bibtex");
    // The dot in the folder name plays no part, and an extension such as idx falls back to plain
    // text.
    EXPECT_EQ(SourceMimeType("/w.d/index.idx"), "text/plain");
}

} // namespace
