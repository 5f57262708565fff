#include "Program.h"

#include "DesktopIntegration.h"
#include "FileSettingsStore.h"
#include "IniFile.h"
#include "UnitMain.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

void StartProgram(const std::string& settingsPath, const std::vector<std::string>& args) {
    StdForms = new TStdFormList;
    IniFile = new TIniFile(settingsPath, std::make_unique<FileSettingsStore>(settingsPath));
    new TMainForm(args);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, MainForm,
                     [](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             MainForm->AppActivate();
                         } else if (state == Qt::ApplicationInactive) {
                             MainForm->AppDeactivate();
                         }
                     });
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, MainForm,
                     [] { MoveActiveFrame(QApplication::activeWindow()); });
    // Windows on an unplugged monitor would keep a place no one sees, or the sliver the window
    // manager leaves of them; queued, so that the toolkit has settled the remaining monitors.
    QObject::connect(
        qApp, &QGuiApplication::screenRemoved, MainForm,
        [] {
            for (int i = 0; i < StdForms->Count(); ++i) {
                StdForms->Items(i)->BringOntoItsMonitor();
            }
        },
        Qt::QueuedConnection);
    // The window manager may have activated a window while start-up still made the others.
    MoveActiveFrame(QApplication::activeWindow());
    IgnoreWindowManagerKeyboardGrabs();
}

void FinishProgram() {
    delete MainForm;
    delete StdForms;
    StdForms = nullptr;
    delete IniFile;
    IniFile = nullptr;
}
