// SPDX-License-Identifier: MIT
#include "TerminalEmulator.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using Words = std::vector<std::string>;

// Tests how a terminal emulator is found, recognised and given a command line.
// FindTerminalEmulator takes one from the environment or from PATH, TerminalIdentity follows a
// link to the terminal behind it, and TerminalCommand lets the identity choose the form of the
// arguments. The command tests compare plain strings, and the lookup tests use small scripts in a
// temporary folder, so no real terminal has to be installed and none is started.
TEST(TerminalCommand, GivesEachTerminalTheArgumentVectorInItsOwnForm) {
    // The space and the apostrophe expose wrong quoting. Terminals that take a vector must get
    // these words unchanged, while the single string for lxterminal needs each word quoted: it's
    // closes the quote, adds an escaped apostrophe and opens the quote again.
    const Words args{"-o", "my file.tex", "it's"};
    struct Case {
        const char* name;
        // Separate from the terminal's own name, which is T in every case: the identity selects
        // the form, and T stays the first word of the command.
        const char* identity;
        const char* directory;
        Words command;
    };
    // The folder option appears only for terminals known to have one, and is left out when the
    // directory is empty. An unknown terminal such as sakura gets plain -e and no folder. The
    // Debian wrapper also takes -e, although gnome-terminal itself takes the double dash.
    const Case cases[] = {
        {"xterm", "xterm", "/w", {"T", "-e", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"desktop default",
         "x-terminal-emulator",
         "/w",
         {"T", "-e", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"unknown terminal", "sakura", "/w", {"T", "-e", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"gnome-terminal",
         "gnome-terminal",
         "/w",
         {"T", "--working-directory=/w", "--", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"gnome-terminal without folder",
         "gnome-terminal",
         "",
         {"T", "--", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"Debian wrapper",
         "gnome-terminal.wrapper",
         "/w",
         {"T", "-e", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"konsole",
         "konsole",
         "/w",
         {"T", "--workdir=/w", "-e", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"xfce4-terminal",
         "xfce4-terminal",
         "/w",
         {"T", "--working-directory=/w", "-x", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"mate-terminal",
         "mate-terminal",
         "/w",
         {"T", "--working-directory=/w", "-x", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"terminator",
         "terminator",
         "/w",
         {"T", "--working-directory=/w", "-x", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"kitty", "kitty", "/w", {"T", "--directory=/w", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"alacritty",
         "alacritty",
         "/w",
         {"T", "--working-directory=/w", "-e", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"foot",
         "foot",
         "/w",
         {"T", "--working-directory=/w", "--", "/bin/prog", "-o", "my file.tex", "it's"}},
        {"urxvt", "urxvt", "/w", {"T", "-e", "/bin/prog", "-o", "my file.tex", "it's"}},
        // lxterminal joins what follows -e and splits it again like a shell would.
        {"lxterminal",
         "lxterminal",
         "/w",
         {"T", "--working-directory=/w", "-e", "'/bin/prog' '-o' 'my file.tex' 'it'\\''s'"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalCommand("T", c.identity, "/bin/prog", args, c.directory), c.command)
            << c.name;
    }
}

TEST(TerminalCommand, ProgramWithoutArguments) {
    EXPECT_EQ(TerminalCommand("xterm", "xterm", "/bin/prog", {}, ""),
              (Words{"xterm", "-e", "/bin/prog"}));
    // Even a single word without special characters is quoted here.
    EXPECT_EQ(TerminalCommand("lxterminal", "lxterminal", "/bin/prog", {}, ""),
              (Words{"lxterminal", "-e", "'/bin/prog'"}));
}

TEST(TerminalIdentity, FollowsLinksToKnownTerminals) {
    TemporaryFolder folder;
    const auto& bin = folder.path();
    WriteFile(bin / "lxterm", "#!/bin/sh\n", 0755);
    WriteFile(bin / "sakura", "#!/bin/sh\n", 0755);
    std::filesystem::create_symlink(bin / "lxterm", bin / "x-terminal-emulator");
    std::filesystem::create_symlink(bin / "sakura", bin / "my-terminal");
    std::filesystem::create_directory(bin / "other");
    // The same link name as above but with a target that is not a known terminal, so that the two
    // results differ by the target alone.
    std::filesystem::create_symlink(bin / "sakura", bin / "other" / "x-terminal-emulator");

    EXPECT_EQ(TerminalIdentity(bin / "x-terminal-emulator"), "lxterm");
    // A link to an unknown terminal keeps its own name, since the target's name would say nothing
    // about the form of the arguments.
    EXPECT_EQ(TerminalIdentity(bin / "other" / "x-terminal-emulator"), "x-terminal-emulator");
    EXPECT_EQ(TerminalIdentity(bin / "my-terminal"), "my-terminal");
    // A path that does not exist falls back to its file name.
    EXPECT_EQ(TerminalIdentity(bin / "missing"), "missing");
    EXPECT_EQ(TerminalIdentity("xterm"), "xterm");
}

TEST(IsTerminalEmulatorName, KnowsTerminalsAndWrappers) {
    for (const char* name : {"x-terminal-emulator", "xterm", "lxterm", "gnome-terminal",
                             "gnome-terminal.wrapper", "konsole", "kitty", "foot"}) {
        EXPECT_TRUE(IsTerminalEmulatorName(name)) << name;
    }
    // The whole name has to match, so xterm2 fails, and so does a full path: callers have to pass
    // the file name alone.
    for (const char* name : {"", "platex", "sh", "xterm2", "/usr/bin/xterm"}) {
        EXPECT_FALSE(IsTerminalEmulatorName(name)) << name;
    }
}

TEST(FindTerminalEmulator, PrefersTheDesktopDefaultThenTheCommonTerminals) {
    TemporaryFolder folder;
    const auto& bin = folder.path();
    // Unset, so that a choice in the environment of whoever runs the tests cannot decide the
    // result.
    const ScopedEnvironment noChoice("TESSARO_TERMINAL", std::nullopt);
    const ScopedEnvironment path("PATH", bin.string());

    EXPECT_EQ(FindTerminalEmulator(), std::nullopt) << "nothing installed";

    WriteFile(bin / "konsole", "#!/bin/sh\n", 0644);
    EXPECT_EQ(FindTerminalEmulator(), std::nullopt) << "not executable";

    // Nothing is removed from here on, so each new winner has to outrank the ones found before it:
    // urxvt, konsole, xterm, then x-terminal-emulator.
    WriteFile(bin / "urxvt", "#!/bin/sh\n", 0755);
    EXPECT_EQ(FindTerminalEmulator(), "urxvt");

    // The file exists already with mode 0644, so this step relies on WriteFile applying the new
    // mode to it as well.
    WriteFile(bin / "konsole", "#!/bin/sh\n", 0755);
    WriteFile(bin / "foot", "#!/bin/sh\n", 0755);
    EXPECT_EQ(FindTerminalEmulator(), "konsole") << "search order";

    WriteFile(bin / "xterm", "#!/bin/sh\n", 0755);
    EXPECT_EQ(FindTerminalEmulator(), "xterm");

    WriteFile(bin / "x-terminal-emulator", "#!/bin/sh\n", 0755);
    EXPECT_EQ(FindTerminalEmulator(), "x-terminal-emulator");
}

TEST(FindTerminalEmulator, EnvironmentVariableDecides) {
    TemporaryFolder folder;
    // A terminal the search would find, so that both results below can only come from the
    // variable.
    WriteFile(folder.path() / "xterm", "#!/bin/sh\n", 0755);
    const ScopedEnvironment path("PATH", folder.path().string());
    {
        // The test makes no file at this path: the value comes back as it is written.
        const ScopedEnvironment chosen("TESSARO_TERMINAL", "/opt/term/my-term");
        EXPECT_EQ(FindTerminalEmulator(), "/opt/term/my-term");
    }
    {
        // Empty differs from unset: it turns the search off, even with xterm in PATH.
        const ScopedEnvironment none("TESSARO_TERMINAL", "");
        EXPECT_EQ(FindTerminalEmulator(), std::nullopt);
    }
}
