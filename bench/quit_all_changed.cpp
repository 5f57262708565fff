// SPDX-License-Identifier: MIT
// The quit's write when every section has changed: each of the six windows' sections and MAIN
// hold a new value, and the main window's close writes them all. Each round prints its time
// ("ms <milliseconds>") and the flushes to the disk it made ("flushes <count>").
// Usage: quit_all_changed FOLDER ROUNDS
#include "BenchSettings.h"
#include "PlatformServices.h"
#include "Program.h"
#include "UnitMain.h"
#include "UnitStd.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace {

long flushes = 0;

} // namespace

// The settings are flushed with these; the program's calls come here first.
extern "C" int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    ++flushes;
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = Real<int (*)(int)>("fdatasync");
    ++flushes;
    return real(fd);
}

int main(int argc, char* argv[]) {
    const std::optional<BenchArguments> arguments = FolderAndRounds(argc, argv);
    if (!arguments) {
        return 2;
    }
    const std::string& path = arguments->settingsPath;
    const int rounds = arguments->rounds;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << "[MAIN]\nColorCode=0\n";
        WriteWindowSections(file, 60);
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesktopPlatform();
    StartProgramAndWait(path);
    for (int round = 0; round < rounds; ++round) {
        // A new value in every window's section and in MAIN.
        for (int i = 0; i < StdForms->Count(); ++i) {
            StdForms->Items(i)->Executable =
                round % 2 == 0 ? QStringLiteral("uplatex") : QStringLiteral("platex");
        }
        MainForm->SetColorCode(round % 2 == 0 ? 1 : 0);
        const long flushesBefore = flushes;
        const auto start = std::chrono::steady_clock::now();
        MainForm->SaveEverything();
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        std::printf("ms %.3f\nflushes %ld\n", elapsed.count(), flushes - flushesBefore);
    }
    FinishProgram();
    return 0;
}
