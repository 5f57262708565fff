// SPDX-License-Identifier: MIT
// A window's move on a desktop of two monitors, as the program sees it once the move has ended:
// the time it takes for that move event (where the window lands, what it snaps to, on which
// monitor's work area) and the X round trips it makes for it. The window goes back and forth
// between the middle of each monitor ("ms <milliseconds>", "trips <count>" per move) and, every
// third move, near a monitor's edge, to which it snaps ("snapms", "snaptrips").
// Usage: window_move FOLDER ROUNDS (on an X server with two monitors)
#include "BenchSettings.h"
#include "PlatformServices.h"
#include "Program.h"
#include "UnitStd.h"
#include "WindowsShown.h"
#include "XRoundTrips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMoveEvent>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Places the window's frame there and waits until the window system has it there (or a second
// has passed: the window manager may keep it elsewhere).
void MoveAndWait(QWidget* window, QPoint place) {
    window->move(place);
    QElapsedTimer waited;
    waited.start();
    while (window->frameGeometry().topLeft() != place && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const std::optional<BenchArguments> arguments = FolderAndRounds(argc, argv);
    if (!arguments) {
        return 2;
    }
    const std::string& path = arguments->settingsPath;
    const int rounds = arguments->rounds;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        WriteWindowSections(file, 80);
    }
    QApplication app(argc, argv);
    InstallDesktopPlatform();
    StartProgramAndWait(path);
    int status = 0;
    CallWhenWindowsShown([rounds, &status] {
        TStdForm* window = StdForms->Items(1);
        // The middle of the right monitor, of the left one, and near the right one's left edge,
        // where the window snaps to that edge: one more move of the window.
        const QPoint places[] = {{1700, 300}, {500, 300}, {1284, 400}};
        for (int round = 0; round < rounds; ++round) {
            const bool snaps = round % 3 == 2;
            MoveAndWait(window, places[round % 3]);
            const QPoint at = window->pos();
            QMoveEvent moved(at, at);
            const long tripsBefore = XRoundTrips();
            const auto start = std::chrono::steady_clock::now();
            QCoreApplication::sendEvent(window, &moved);
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - start;
            std::printf("%s %.4f\n%s %ld\n", snaps ? "snapms" : "ms", elapsed.count(),
                        snaps ? "snaptrips" : "trips", XRoundTrips() - tripsBefore);
        }
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    status = QApplication::exec();
    FinishProgram();
    return status;
}
