// SPDX-License-Identifier: MIT
// Loading the six window sections and writing them back, each with one value changed, as
// start-up and shut-down do, on a settings file that holds 10,000 other keys ahead of the
// windows' sections. Prints the time of each round ("ms <milliseconds>").
#include "BenchSettings.h"
#include "PlatformServices.h"
#include "Program.h"
#include "UnitStd.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

int main(int argc, char* argv[]) {
    const std::optional<BenchArguments> arguments = FolderAndRounds(argc, argv);
    if (!arguments) {
        return 2;
    }
    const std::string& path = arguments->settingsPath;
    const int rounds = arguments->rounds;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        for (int section = 0; section < 100; ++section) {
            file << "[Other" << section << "]\n";
            for (int key = 0; key < 100; ++key) {
                file << "Key" << key << "=value of key " << key << " in section " << section
                     << "\n";
            }
        }
        WriteWindowSections(file, 60);
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesktopPlatform();
    StartProgramAndWait(path);
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < StdForms->Count(); ++i) {
            TStdForm* window = StdForms->Items(i);
            window->LoadSettings(window->x(), window->y());
        }
        // A changed value in every section, so that each one is really written.
        for (int i = 0; i < StdForms->Count(); ++i) {
            TStdForm* window = StdForms->Items(i);
            window->Executable =
                round % 2 == 0 ? QStringLiteral("uplatex") : QStringLiteral("platex");
            window->SaveSettings();
        }
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        std::printf("ms %.3f\n", elapsed.count());
    }
    FinishProgram();
    return 0;
}
