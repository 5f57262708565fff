// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

class QWidget;
class TIniFile;

// The user's editor command ("%F" the file, "%L" the line), read from the settings file at each
// use; empty means the desktop's default application for the file's type.
QString GetEditor(const TIniFile& settings);
// Stores it at once; throws SettingsWriteError when the file cannot be written.
void SetEditor(TIniFile& settings, const QString& text);

// Opens the file at the line in the user's editor, started directly (never through a shell), in
// the file's folder. A missing file, no editor to be had or an editor that cannot start is told
// over owner.
void OpenSourceAt(QWidget* owner, const QString& file, std::uint64_t line);
