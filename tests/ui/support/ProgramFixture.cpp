// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"

#include "PlatformServices.h"
#include "Program.h"
#include "QtScreenInfo.h"
#include "UnitMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>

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
    Start(options.args, options.waitForStart);
}

ProgramFixture::~ProgramFixture() {
    Finish();
}

void ProgramFixture::Start(const std::vector<std::string>& args, bool waitForStart) {
    // The window set and the settings file are the program's globals: a second running program
    // would take them over and leave the first one's windows to no one.
    if (MainForm != nullptr) {
        qFatal("a program is running already; end it before starting another");
    }
    StartProgram(settingsPath.toStdString(), args);
    running_ = true;
    if (!waitForStart) {
        return;
    }
    // The windows settle from the window system's events: a test begins once all stand in place,
    // or once a request to end the program has ended start-up. Not in a QEventLoop, which returns
    // at once after a test's quit outside the application's own loop.
    constexpr int MaxStartMs = 30000;
    QDeadlineTimer deadline(MaxStartMs);
    while (!MainForm->Started() && !ProgramEndRequested()) {
        if (deadline.hasExpired()) {
            qFatal("start-up did not end");
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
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

QPoint ProgramFixture::SavedPosition(int window) const {
    const QString section = SettingsText().section(QStringLiteral("[%1]\n").arg(window), 1, 1);
    const QRegularExpression left(QStringLiteral("^Left=(-?\\d+)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpression top(QStringLiteral("^Top=(-?\\d+)$"),
                                 QRegularExpression::MultilineOption);
    return {left.match(section).captured(1).toInt(), top.match(section).captured(1).toInt()};
}
