// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"

#include "PlatformServices.h"
#include "Program.h"
#include "QtScreenInfo.h"
#include "UnitMain.h"

#include <QFile>

ProgramFixture::ProgramFixture() : ProgramFixture(Options{}) {}

ProgramFixture::ProgramFixture(const Options& options)
    : settingsPath(dir.filePath(options.settingsName)) {
    platform.screen.workArea = options.workArea;
    platform.screen.others = options.otherMonitors;
    if (options.realScreen) {
        static QtScreenInfo screen;
        Platform().screen = &screen;
    }
    if (!options.settingsText.isNull() || !options.settingsBytes.isNull()) {
        QFile file(settingsPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(options.settingsText.isNull() ? options.settingsBytes
                                                     : options.settingsText.toUtf8());
        }
    }
    Start(options.args);
}

ProgramFixture::~ProgramFixture() {
    Finish();
}

void ProgramFixture::Start(const std::vector<std::string>& args) {
    // The window set and the settings file are the program's globals: a second running program
    // would take them over and leave the first one's windows to no one.
    if (MainForm != nullptr) {
        qFatal("a program is running already; end it before starting another");
    }
    StartProgram(settingsPath.toStdString(), args);
    running_ = true;
}

void ProgramFixture::Finish() {
    if (running_) {
        running_ = false;
        FinishProgram();
    }
}

QString ProgramFixture::SettingsText() const {
    QFile file(settingsPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
