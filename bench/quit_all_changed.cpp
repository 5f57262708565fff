// SPDX-License-Identifier: MIT
// The quit's write when every section has changed: each of the six windows' sections and MAIN
// hold a new value, and the main window's close writes them all. Each round prints its time
// ("ms <milliseconds>") and the flushes to the disk it made ("flushes <count>").
// Usage: quit_all_changed FOLDER ROUNDS
#include "PlatformServices.h"
#include "Program.h"
#include "UnitMain.h"
#include "UnitStd.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <string>

namespace {

long flushes = 0;

template <typename Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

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
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER ROUNDS\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/tessaro.INI";
    const int rounds = std::stoi(argv[2]);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << "[MAIN]\nColorCode=0\n";
        for (int window = 0; window < 6; ++window) {
            file << "[" << window << "]\nFormTitle=LATEX\nExecutable=platex\nExecOption=\"%F\"\n"
                 << "EnableLog=1\nLogExt=log\nVisible=1\nLeft=100\nTop=" << 100 + 60 * window
                 << "\n";
        }
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesktopPlatform();
    StartProgram(path, {});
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
