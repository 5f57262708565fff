// SPDX-License-Identifier: MIT
#pragma once

#include "FakePlatform.h"
#include "UnitStd.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

// Runs the real window set on a settings file in a fresh temporary folder, with the platform
// replaced by fakes; shut-down runs when the fixture ends unless the test ran it.
class ProgramFixture {
public:
    struct Options {
        QString settingsText{};                               // null: no settings file
        QByteArray settingsBytes{};                           // raw file, when no text is given
        std::vector<std::string> args{};                      // command-line arguments
        QString settingsName = QStringLiteral("tessaro.INI"); // relative to the folder
        QRect workArea{0, 0, 1024, 738};                      // on a 1024 x 768 screen
        std::vector<Monitor> otherMonitors{};                 // after the primary screen
        bool realScreen = false;  // the window system's screen and work area instead
        bool waitForStart = true; // return once start-up has ended, not once the program returns
    };

    ProgramFixture();
    explicit ProgramFixture(const Options& options);
    ~ProgramFixture();

    void Start(const std::vector<std::string>& args, bool waitForStart = true);
    void Finish();
    QString SettingsText() const;
    // A window's Left and Top as the settings file holds them.
    QPoint SavedPosition(int window) const;
    QString Folder() const { return dir.path(); }

    QTemporaryDir dir;
    QString settingsPath;
    FakePlatform platform;

private:
    bool running_ = false;
};

// The button windows in registry order.
inline QList<TStdForm*> RegisteredWindows() {
    QList<TStdForm*> windows;
    for (int i = 0; i < StdForms->Count(); ++i) {
        windows.push_back(StdForms->Items(i));
    }
    return windows;
}
