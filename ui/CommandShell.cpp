// SPDX-License-Identifier: MIT
#include "CommandShell.h"

#include "IniFile.h"
#include "TerminalEmulator.h"
#include "Utf8.h"

// Keeps the terminal command under CommandShell in MAIN, converting between QString and UTF-8 on
// the way.
QString DefaultCommandShell() {
    return FromUtf8(FindTerminalEmulator().value_or("x-terminal-emulator"));
}

// The default is passed as an argument, so the emulator search runs even when a value is stored.
QString GetCommandShell(const TIniFile& settings) {
    return FromUtf8(settings.ReadString("MAIN", "CommandShell", ToUtf8(DefaultCommandShell())));
}

void SetCommandShell(TIniFile& settings, const QString& text) {
    settings.WriteString("MAIN", "CommandShell", ToUtf8(text));
}
