// SPDX-License-Identifier: MIT
#include "DesktopIntegration.h"
#include "PlatformServices.h"
#include "Program.h"
#include "SettingsLocation.h"
#include "SettingsRescue.h"
#include "TerminationSignals.h"
#include "Translations.h"
#include "UnitMain.h"
#include "WindowsShown.h"

#include <QApplication>
#include <csignal>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // Started by a parent that ignored SIGCHLD, the program could never collect what it launches
    // nor tell how it ended.
    std::signal(SIGCHLD, SIG_DFL);
    const bool preferredX11 = PreferX11Platform();
    QApplication app(argc, argv);
    if (preferredX11) {
        ForgetPreferredPlatform();
    }
    InstallTranslations(ChooseUiLanguage(CurrentLocaleVariables()));
    // The name only; a display name would be appended to every window caption on X11.
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    // Hiding or closing a secondary window never ends the program; closing the main window does.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallDesktopPlatform();

    // The arguments' own bytes (Qt has taken out its options): a file name that is not UTF-8
    // still names its file.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Before the windows: a logout during start-up (a box shown by the command-line run) ends the
    // program as well.
    OnTerminationRequest(RequestProgramEnd);
    StartProgram(SettingsFilePath(CurrentExecutablePath()), args);
    const std::string rescueFolder = RescueFolder();
    // Once the windows stand in place.
    MainForm->WhenStarted(MainForm, [rescueFolder] { TellOfRescuedSettings(rescueFolder); });
    // For bench/run.sh: a start timed until every window is on the screen, then a normal quit.
    if (qEnvironmentVariableIsSet("TESSARO_BENCH_QUIT_WHEN_SHOWN")) {
        MainForm->WhenStarted(MainForm, [] { CallWhenWindowsShown([] { MainForm->close(); }); });
    }
    const int status = RunProgram(rescueFolder);
    FinishProgram();
    return status;
}
