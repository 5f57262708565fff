// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

// The terminal emulator that console programs are started in, as a name on PATH or a path.
// The environment variable TESSARO_TERMINAL, when set, decides: it names the terminal to use, and
// set but empty it means none (console programs then start without a window). Otherwise
// "x-terminal-emulator" when it is on PATH, else the first on PATH of xterm, gnome-terminal,
// konsole, xfce4-terminal, mate-terminal, lxterminal, terminator, kitty, alacritty, foot, urxvt.
// Nothing when no terminal is to be had.
std::optional<std::string> FindTerminalEmulator();

// Whether fileName (without folder) is that of a terminal emulator, including the desktop's
// "x-terminal-emulator" and the distribution's wrappers: such a program opens its own window and
// is never started inside another terminal.
bool IsTerminalEmulatorName(const std::string& fileName);

// The name that decides how a terminal is told what to run: the file name of what path finally
// points to when that is a known terminal ("x-terminal-emulator" may be a link to any of them),
// otherwise the file name of path itself.
std::string TerminalIdentity(const std::string& path);

// The argument vector (starting with terminal itself) that opens a terminal window running
// program with args, which closes when the program ends. identity is TerminalIdentity(terminal);
// each terminal gets the form it takes an argument vector in, so every argument reaches the
// program unchanged. directory, when not empty, is the absolute folder the program runs in, also
// given to the terminals that start programs from a server of their own.
std::vector<std::string> TerminalCommand(const std::string& terminal, const std::string& identity,
                                         const std::string& program,
                                         const std::vector<std::string>& args,
                                         const std::string& directory);
