// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether a program needs a terminal window of its own: a script ("#!") or an ELF executable that
// links no display library (libX11, libxcb, libwayland-client, GTK, Qt GUI) is a console program.
// A file that is neither, or an ELF file that cannot be read as one, is Unrecognised.
enum class ProgramKind { Console, Graphical, Unrecognised };

// Reads only the file's headers and dynamic section; never fails, whatever the file holds.
ProgramKind DetectProgramKind(const std::string& path);
