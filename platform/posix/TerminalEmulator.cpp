// SPDX-License-Identifier: MIT
#include "TerminalEmulator.h"

#include "ProgramLookup.h"

#include <cstdlib>
#include <string_view>

namespace {

// How a terminal takes the program it is to run.
enum class RunForm {
    // "-e program args...": the rest of the command line is the argument vector.
    DashE,
    // "-x program args...": as DashE, for terminals whose -e takes a single string.
    DashX,
    // "-- program args...".
    DoubleDash,
    // "program args..." after the options.
    Positional,
    // "-e" and a command line the terminal splits itself, shell fashion (lxterminal).
    QuotedCommandLine,
};

struct TerminalStyle {
    std::string_view name;
    RunForm form;
    // Prefix of the option that names the working folder, for terminals whose windows are
    // opened by a server that does not inherit our process's folder; empty where it inherits.
    std::string_view directoryOption;
};

constexpr TerminalStyle Terminals[] = {
    // Debian's desktop-wide name takes "-e" with an argument vector in every implementation.
    {"x-terminal-emulator", RunForm::DashE, ""},
    {"xterm", RunForm::DashE, ""},
    {"uxterm", RunForm::DashE, ""},
    {"lxterm", RunForm::DashE, ""},
    {"koi8rxterm", RunForm::DashE, ""},
    {"urxvt", RunForm::DashE, ""},
    {"rxvt-unicode", RunForm::DashE, ""},
    {"gnome-terminal", RunForm::DoubleDash, "--working-directory="},
    {"gnome-terminal.wrapper", RunForm::DashE, ""},
    {"konsole", RunForm::DashE, "--workdir="},
    {"xfce4-terminal", RunForm::DashX, "--working-directory="},
    {"xfce4-terminal.wrapper", RunForm::DashE, ""},
    {"mate-terminal", RunForm::DashX, "--working-directory="},
    {"mate-terminal.wrapper", RunForm::DashE, ""},
    {"lxterminal", RunForm::QuotedCommandLine, "--working-directory="},
    {"terminator", RunForm::DashX, "--working-directory="},
    {"kitty", RunForm::Positional, "--directory="},
    {"alacritty", RunForm::DashE, "--working-directory="},
    {"foot", RunForm::DoubleDash, "--working-directory="},
};

constexpr std::string_view SearchOrder[] = {
    "xterm",      "gnome-terminal", "konsole",   "xfce4-terminal", "mate-terminal", "lxterminal",
    "terminator", "kitty",          "alacritty", "foot",           "urxvt",
};

const TerminalStyle* StyleOf(std::string_view name) {
    for (const auto& style : Terminals) {
        if (style.name == name) {
            return &style;
        }
    }
    return nullptr;
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One word for a shell-style splitter: single quotes keep everything but a single quote, which is
// closed, escaped and reopened.
std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

} // namespace

std::optional<std::string> FindTerminalEmulator() {
    if (const char* chosen = std::getenv("TESSARO_TERMINAL")) {
        if (*chosen == '\0') {
            return std::nullopt;
        }
        return std::string(chosen);
    }
    if (FindOnPath("x-terminal-emulator")) {
        return std::string("x-terminal-emulator");
    }
    for (const auto name : SearchOrder) {
        if (FindOnPath(std::string(name))) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

bool IsTerminalEmulatorName(const std::string& fileName) {
    return StyleOf(fileName) != nullptr;
}

std::string TerminalIdentity(const std::string& path) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string name = FileNameOf(real);
        std::free(real);
        if (StyleOf(name) != nullptr) {
            return name;
        }
    }
    return FileNameOf(path);
}

std::vector<std::string> TerminalCommand(const std::string& terminal, const std::string& identity,
                                         const std::string& program,
                                         const std::vector<std::string>& args,
                                         const std::string& directory) {
    // An unknown terminal is asked the way x-terminal-emulator is.
    static constexpr TerminalStyle Unknown{"", RunForm::DashE, ""};
    const TerminalStyle* known = StyleOf(identity);
    const TerminalStyle& style = known != nullptr ? *known : Unknown;

    std::vector<std::string> command{terminal};
    if (!directory.empty() && !style.directoryOption.empty()) {
        command.push_back(std::string(style.directoryOption) + directory);
    }
    switch (style.form) {
    case RunForm::DashE:
        command.emplace_back("-e");
        break;
    case RunForm::DashX:
        command.emplace_back("-x");
        break;
    case RunForm::DoubleDash:
        command.emplace_back("--");
        break;
    case RunForm::Positional:
        break;
    case RunForm::QuotedCommandLine: {
        std::string line = ShellQuoted(program);
        for (const auto& arg : args) {
            line += ' ';
            line += ShellQuoted(arg);
        }
        command.emplace_back("-e");
        command.push_back(std::move(line));
        return command;
    }
    }
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}
