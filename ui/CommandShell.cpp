#include "CommandShell.h"

#include "IniFile.h"
#include "TerminalEmulator.h"
#include "UnitStd.h"
#include "Utf8.h"

QString DefaultCommandShell() {
    return FromUtf8(FindTerminalEmulator().value_or("x-terminal-emulator"));
}

QString GetCommandShell() {
    return FromUtf8(IniFile->ReadString("MAIN", "CommandShell", ToUtf8(DefaultCommandShell())));
}

void SetCommandShell(const QString& text) {
    IniFile->WriteString("MAIN", "CommandShell", ToUtf8(text));
}
