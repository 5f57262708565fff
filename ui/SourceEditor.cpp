// SPDX-License-Identifier: MIT
#include "SourceEditor.h"

#include "DesktopEditor.h"
#include "EditorCommand.h"
#include "IniFile.h"
#include "PlatformServices.h"
#include "Reports.h"
#include "ShellLauncher.h"
#include "UnitStd.h"
#include "Utf8.h"

#include <QCoreApplication>
#include <QFileInfo>

// Keeps the user's editor command in the settings and opens a source file at a line with it.
// OpenSourceAt reads the command through GetEditor at each call, from the global IniFile, which
// must be set by then. A command of blanks alone counts as unset and gives way to the desktop's
// default.
QString GetEditor(const TIniFile& settings) {
    return FromUtf8(settings.ReadString("MAIN", "Editor", ""));
}

void SetEditor(TIniFile& settings, const QString& text) {
    settings.WriteString("MAIN", "Editor", ToUtf8(text));
}

void OpenSourceAt(QWidget* owner, const QString& file, std::uint64_t line) {
    const QFileInfo info(file);
    if (!info.isFile()) {
        ShowErrorMessage(
            owner, QCoreApplication::translate("SourceEditor", "ファイル\"%1\"がみつかりません.")
                       .arg(file));
        return;
    }
    // Absolute, because the editor starts in the file's own folder, where a relative path could
    // lead elsewhere.
    const std::string path = ToUtf8(info.absoluteFilePath());
    const QString pattern = GetEditor(*IniFile).trimmed();
    std::vector<std::string> command;
    if (!pattern.isEmpty()) {
        command = ExpandEditorCommand(ToUtf8(pattern), path, line);
    } else if (const auto exec =
                   DesktopDefaultExec(SourceMimeType(path), XdgDirs::FromEnvironment())) {
        command = EditorAtLine(*exec, path, line);
    }
    if (command.empty()) {
        ShowErrorMessage(owner, QCoreApplication::translate(
                                    "SourceEditor", "ファイル\"%1\"を開くエディタがみつかりません.")
                                    .arg(file));
        return;
    }
    // Copied before the erase, which leaves only the arguments.
    const std::string program = command.front();
    command.erase(command.begin());
    const int result =
        Platform().launcher->ShellOpen(ShellRequest{program, command, ToUtf8(info.absolutePath())});
    // As with ShellExecute on Windows, only results above 32 mean success.
    if (result <= 32) {
        ShowErrorMessage(
            owner, QCoreApplication::translate("SourceEditor", "エディタ\"%1\"を起動できません.")
                       .arg(FromUtf8(program)));
    }
}
