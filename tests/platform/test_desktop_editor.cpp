// SPDX-License-Identifier: MIT
#include "DesktopEditor.h"
#include "EditorCommand.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A desktop of its own in a temporary folder: the user's and the system's settings and entries.
class DesktopEditorTest : public ::testing::Test {
protected:
    // The test's name is part of the folder name, so two tests of this fixture do not share a
    // folder. One left behind by an earlier run is removed first, because a stale mimeapps.list or
    // entry would change what the lookup finds.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tessaro-desktop-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        dirs = {(root / "config").string(),
                {(root / "etc").string()},
                (root / "home").string(),
                {(root / "usr").string()}};
    }
    void TearDown() override { fs::remove_all(root); }

    // Parent folders are made on demand because an output stream does not make them. An existing
    // file is replaced, which lets a loop rewrite the same mimeapps.list, and the temporary stream
    // is closed at the end of the statement, before the code under test reads the file.
    void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // The id serves as both the file name and the Name. The exec text goes in exactly as given, so
    // quotes and field codes reach the parser unprocessed.
    void Entry(const std::string& folder, const std::string& id, const std::string& exec) {
        Write(fs::path(folder) / "applications" / id,
              "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + "\n");
    }

    fs::path root;
    XdgDirs dirs;
};

TEST_F(DesktopEditorTest, EachDesktopsEditorIsStartedAtTheLine) {
    struct Case {
        const char* id;
        const char* exec;
        std::vector<std::string> command;
    };
    const std::string f = "/w/a.tex";
    const Case cases[] = {
        {"code.desktop",
         "/usr/share/code/code --unity-launch %F",
         {"/usr/share/code/code", "--unity-launch", "--goto", f + ":9"}},
        {"emacs.desktop", "emacs %F", {"emacs", "+9", f}},
        {"emacsclient.desktop",
         "emacsclient -c -a \"\" %F",
         {"emacsclient", "-c", "-a", "", "+9", f}},
        {"vim.desktop", "vim %F", {"vim", "+9", f}},
        {"gvim.desktop", "gvim -f %F", {"gvim", "-f", "+9", f}},
        {"nvim.desktop", "nvim %F", {"nvim", "+9", f}},
        {"org.gnome.TextEditor.desktop", "gnome-text-editor %U", {"gnome-text-editor", "+9", f}},
        {"org.gnome.gedit.desktop", "gedit %U", {"gedit", "+9", f}},
        {"org.kde.kate.desktop", "kate -b %U", {"kate", "-b", "--line", "9", f}},
        {"org.kde.kwrite.desktop", "kwrite %U", {"kwrite", "--line", "9", f}},
        {"geany.desktop", "geany %F", {"geany", "--line=9", f}},
        {"org.xfce.mousepad.desktop", "mousepad %U", {"mousepad", "--line=9", f}},
        {"texstudio.desktop", "texstudio %F", {"texstudio", "--line", "9", f}},
        {"texworks.desktop", "texworks %F", {"texworks", "--position=9", f}},
        {"sublime_text.desktop",
         "/opt/sublime_text/sublime_text %F",
         {"/opt/sublime_text/sublime_text", f + ":9"}},
        {"unknown.desktop", "some-editor --new %F", {"some-editor", "--new", f}},
    };
    for (const Case& c : cases) {
        Entry(dirs.dataDirs[0], c.id, c.exec);
        // The first id has no entry anywhere, so the lookup has to pass over it and take the next
        // one. Entries of earlier rounds stay installed; the list alone decides between them.
        Write(fs::path(dirs.configHome) / "mimeapps.list",
              std::string("[Default Applications]\ntext/x-tex=missing.desktop;") + c.id + ";\n");
        const auto exec = DesktopDefaultExec("text/x-tex", dirs);
        ASSERT_TRUE(exec) << c.id;
        EXPECT_EQ(EditorAtLine(*exec, f, 9), c.command) << c.id;
    }
}

TEST_F(DesktopEditorTest, TheUsersChoiceComesFirstThenTheSystemsThenPlainText) {
    Entry(dirs.dataDirs[0], "system.desktop", "gedit %U");
    Entry(dirs.dataHome, "mine.desktop", "kate %U");
    Write(fs::path(dirs.dataDirs[0]) / "applications/defaults.list",
          "[Default Applications]\ntext/plain=system.desktop\n");
    // No list names text/x-tex yet, so the answer comes from the text/plain default. The words
    // come back split, with the field code still in them for EditorAtLine to replace.
    EXPECT_EQ(DesktopDefaultExec("text/x-tex", dirs), (std::vector<std::string>{"gedit", "%U"}));
    Write(fs::path(dirs.configDirs[0]) / "mimeapps.list",
          "[Default Applications]\ntext/x-tex=system.desktop\n");
    // The same type stands under two headings with different entries. A reader that ignored the
    // headings could take system.desktop from the first group and answer gedit instead of kate.
    Write(fs::path(dirs.configHome) / "mimeapps.list",
          "[Added Associations]\ntext/x-tex=system.desktop\n[Default Applications]\n"
          "text/x-tex=mine.desktop\n");
    EXPECT_EQ(DesktopDefaultExec("text/x-tex", dirs), (std::vector<std::string>{"kate", "%U"}));
    // Without the user's list the system's one decides again, so an answer must not be remembered
    // from one call to the next.
    fs::remove(fs::path(dirs.configHome) / "mimeapps.list");
    EXPECT_EQ(DesktopDefaultExec("text/x-tex", dirs), (std::vector<std::string>{"gedit", "%U"}));
}

TEST_F(DesktopEditorTest, NoEditorNamedIsNone) {
    // None of the folders in dirs exists at this point; that has to give no result rather than an
    // exception.
    EXPECT_FALSE(DesktopDefaultExec("text/x-tex", dirs));
    // One id leads out of the applications folder and the other has no entry. Neither may yield a
    // command.
    Write(fs::path(dirs.configHome) / "mimeapps.list",
          "[Default Applications]\ntext/x-tex=../../etc/passwd;gone.desktop\n");
    EXPECT_FALSE(DesktopDefaultExec("text/x-tex", dirs));
}

} // namespace
