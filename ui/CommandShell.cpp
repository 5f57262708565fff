#include "CommandShell.h"

#include "IniFile.h"
#include "UnitStd.h"
#include "Utf8.h"

QString DefaultCommandShell() { return QStringLiteral("x-terminal-emulator"); }

QString GetCommandShell() {
    return FromUtf8(IniFile->ReadString("MAIN", "CommandShell", ToUtf8(DefaultCommandShell())));
}

void SetCommandShell(const QString& text) {
    IniFile->WriteString("MAIN", "CommandShell", ToUtf8(text));
}
