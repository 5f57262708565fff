#include "Program.h"

#include "DesktopIntegration.h"
#include "FileSettingsStore.h"
#include "IniFile.h"
#include "UnitMain.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <memory>
#include <optional>

namespace {

// Owns what the globals StdForms, IniFile and MainForm name, from start-up to shut-down; the
// globals only refer to it.
struct ProgramParts {
    std::unique_ptr<TStdFormList> stdForms;
    std::unique_ptr<TIniFile> iniFile;
    std::unique_ptr<TMainForm> mainForm;
};

std::optional<ProgramParts> running;

} // namespace

void StartProgram(const std::string& settingsPath, const std::vector<std::string>& args) {
    running.emplace();
    running->stdForms = std::make_unique<TStdFormList>();
    StdForms = running->stdForms.get();
    running->iniFile =
        std::make_unique<TIniFile>(settingsPath, std::make_unique<FileSettingsStore>(settingsPath));
    IniFile = running->iniFile.get();
    // The main window names itself MainForm as its construction begins.
    running->mainForm = std::make_unique<TMainForm>(args);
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
    ReturnFocusFromClosedModalWindows();
}

void FinishProgram() {
    // The main window first: its destruction saves through the registry and the settings file.
    running->mainForm.reset();
    StdForms = nullptr;
    running->stdForms.reset();
    IniFile = nullptr;
    running->iniFile.reset();
    running.reset();
}
