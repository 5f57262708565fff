// SPDX-License-Identifier: MIT
// From a drop received by the main window to the window's program running, against a bare
// program that starts the same child with posix_spawn. The two alternate (A B A B ...); each
// round prints "drop <milliseconds>" and "spawn <milliseconds>". The child tells that it runs
// by writing to a FIFO; console programs start without a terminal here (TESSARO_TERMINAL set
// empty), as the bare program starts them.
#include "BenchSettings.h"
#include "PlatformServices.h"
#include "Program.h"
#include "UnitMain.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the child's byte on the FIFO.
void WaitUntilRunning(int fifo) {
    pollfd ready{fifo, POLLIN, 0};
    if (::poll(&ready, 1, 10000) != 1) {
        throw std::runtime_error("the child did not start within 10 s");
    }
    char byte;
    while (::read(fifo, &byte, 1) < 0 && errno == EINTR) {
    }
}

double Drop(const std::string& source, int fifo) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(source))});
    // The drag enters the window first, as the window system delivers a drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    const auto start = Clock::now();
    QApplication::sendEvent(MainForm, &drop);
    WaitUntilRunning(fifo);
    return MillisecondsSince(start);
}

double Spawn(const std::string& child, const std::string& folder, int fifo) {
    const auto start = Clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    char* argv[] = {const_cast<char*>(child.c_str()), const_cast<char*>("paper.tex"), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("posix_spawn failed");
    }
    WaitUntilRunning(fifo);
    const double ms = MillisecondsSince(start);
    ::waitpid(pid, nullptr, 0);
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER ROUNDS CHILD\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int rounds = std::atoi(argv[2]);
    const std::string child = argv[3];
    const std::string source = folder + "/paper.tex";
    std::ofstream(source) << "\\relax\n";
    std::ofstream(folder + "/tessaro.INI") << "[0]\nExecutable=" << child << "\nEnableLog=0\n";
    if (::mkfifo((folder + "/ready").c_str(), 0600) != 0) {
        std::perror("mkfifo");
        return 1;
    }
    // Kept open for reading, so that the child's open for writing never waits.
    const int fifo = ::open((folder + "/ready").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    qputenv("TESSARO_TERMINAL", "");

    QApplication app(argc, argv);
    InstallDesktopPlatform();
    StartProgramAndWait(folder + "/tessaro.INI");
    try {
        for (int round = 0; round < rounds; ++round) {
            std::printf("drop %.3f\n", Drop(source, fifo));
            std::printf("spawn %.3f\n", Spawn(child, folder, fifo));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    FinishProgram();
    return 0;
}
