// SPDX-License-Identifier: MIT
#include "Program.h"

#include "DesktopIntegration.h"
#include "ErrorReportText.h"
#include "FileSettingsStore.h"
#include "IniFile.h"
#include "MessageSink.h"
#include "PlatformServices.h"
#include "SettingsRescue.h"
#include "UnitMain.h"
#include "Utf8.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Owns what the globals StdForms, IniFile and MainForm name, from start-up to shut-down; the
// globals only refer to it.
struct ProgramParts {
    std::unique_ptr<TStdFormList> stdForms;
    std::unique_ptr<TIniFile> iniFile;
    std::unique_ptr<TMainForm> mainForm;
};

std::optional<ProgramParts> running;
bool endRequested = false;
// While the event loop runs: the process may end from within it, and then the settings go here.
std::optional<std::string> rescueFolderWhileRunning;

// The end of a run that was asked to end: every setting in one write, else in a rescue file.
// Nothing is shown, as the desktop may be going away; a failure is told on the error output.
int SaveAtRequestedEnd(const std::string& rescueFolder) {
    if (MainForm == nullptr) {
        return 0;
    }
    MainForm->SettingsDealtWith();
    try {
        MainForm->SaveEverything();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessaro: %s\n", error.what());
    }
    try {
        const std::string kept =
            RescueSettings(rescueFolder, IniFile->Path(),
                           IniFile->TextAfter(MainForm->EverythingToSave()), std::time(nullptr));
        std::fprintf(stderr, "tessaro: the settings are kept in %s\n", kept.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessaro: %s\n", error.what());
        return 1;
    }
}

// The toolkit ends the process from within the event loop when the window system goes away (the
// X server's connection broke): the settings are saved as at a requested end, and the windows are
// left as they are, since the toolkit they would need to close is being torn down around them.
void SaveWhenEndedFromTheEventLoop() {
    if (!rescueFolderWhileRunning || !running) {
        return;
    }
    const std::string rescueFolder = *std::exchange(rescueFolderWhileRunning, std::nullopt);
    SaveAtRequestedEnd(rescueFolder);
    static_cast<void>(running->mainForm.release());
}

} // namespace

void StartProgram(const std::string& settingsPath, const std::vector<std::string>& args) {
    running.emplace();
    running->stdForms = std::make_unique<TStdFormList>();
    StdForms = running->stdForms.get();
    auto store = std::make_unique<FileSettingsStore>(settingsPath);
    store->RemoveLeftovers();
    running->iniFile = std::make_unique<TIniFile>(settingsPath, std::move(store));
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
    KeepMenusOpenOnDoubleClicks();
}

void RequestProgramEnd() {
    endRequested = true;
    QCoreApplication::exit(0);
}

bool ProgramEndRequested() {
    return endRequested;
}

int RunProgram(const std::string& rescueFolder) {
    // Registered after the toolkit's own clean-ups, so that it comes before them at the end.
    static const bool saveAtExit = std::atexit(SaveWhenEndedFromTheEventLoop) == 0;
    if (saveAtExit) {
        rescueFolderWhileRunning = rescueFolder;
    }
    // A request during start-up ended the loops of the boxes it showed; none is started then.
    const int status = endRequested ? 0 : QApplication::exec();
    rescueFolderWhileRunning.reset();
    return endRequested ? SaveAtRequestedEnd(rescueFolder) : status;
}

void TellOfRescuedSettings(const std::string& rescueFolder) {
    for (const RescueNote& note : TakeRescueNotes(rescueFolder)) {
        const std::string text =
            ToUtf8(QCoreApplication::translate(
                       "Program", "前回の終了時に %1 に書き込めなかった設定を %2 に保存しました")
                       .arg(FromUtf8(note.settingsPath), FromUtf8(note.rescuePath)));
        Platform().messages->ShowErrorReport(MainForm, FromUtf8(ErrorReportText(text)));
    }
}

void FinishProgram() {
    // The main window first: its destruction saves through the registry and the settings file.
    running->mainForm.reset();
    StdForms = nullptr;
    running->stdForms.reset();
    IniFile = nullptr;
    running->iniFile.reset();
    running.reset();
    endRequested = false;
}
