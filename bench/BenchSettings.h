// SPDX-License-Identifier: MIT
#pragma once

// What the benchmarks that start the program's windows share: their command line, the settings
// file they start from, and the functions they count calls of.
#include "Program.h"
#include "UnitMain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <dlfcn.h>
#include <optional>
#include <ostream>
#include <string>

struct BenchArguments {
    // tessaro.INI in the folder given.
    std::string settingsPath;
    int rounds = 0;
};

// FOLDER ROUNDS; prints the usage and gives nothing otherwise.
inline std::optional<BenchArguments> FolderAndRounds(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER ROUNDS\n", argv[0]);
        return std::nullopt;
    }
    return BenchArguments{std::string(argv[1]) + "/tessaro.INI", std::stoi(argv[2])};
}

// The six windows' sections, at Left=100 one below the other, step pixels apart from Top=100.
inline void WriteWindowSections(std::ostream& file, int step) {
    for (int window = 0; window < 6; ++window) {
        file << "[" << window << "]\nFormTitle=LATEX\nExecutable=platex\nExecOption=\"%F\"\n"
             << "EnableLog=1\nLogExt=log\nVisible=1\nLeft=100\nTop=" << 100 + step * window << "\n";
    }
}

// The function of that name that a library defines, for a benchmark that stands in for it to
// count its calls.
template <typename Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Starts the program on the settings file and returns once its windows stand in place.
inline void StartProgramAndWait(const std::string& settingsPath) {
    StartProgram(settingsPath, {});
    while (!MainForm->Started()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}
