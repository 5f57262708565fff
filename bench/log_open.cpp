// SPDX-License-Identifier: MIT
// Opening a log in the viewer until its first screen is shown, or, as the floor, reading the same
// file into a bare QPlainTextEdit until that is shown. Prints "ms <milliseconds>" for the first
// screen; the viewer then goes on until the whole file is read and prints "read <milliseconds>",
// so that the run's peak memory covers the whole reading.
// Usage: log_open viewer|widget FILE
#include "BenchSettings.h"
#include "LogDocument.h"
#include "LogView.h"
#include "PlatformServices.h"
#include "Program.h"
#include "UnitLog.h"
#include "UnitMain.h"
#include "WindowsShown.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void Report(const char* name, Clock::time_point start) {
    std::printf("%s %.3f\n", name,
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    std::fflush(stdout);
}

// Reports the first screen once the viewer is shown with a screenful of lines (or the whole
// file) painted, then the end of reading, and quits.
class ViewerWatch {
public:
    ViewerWatch(TLogForm* viewer, Clock::time_point start) : viewer_(viewer), start_(start) {
        QObject::connect(viewer->ShownDocument(), &LogDocument::Updated, viewer,
                         [this] { Check(); });
        CallWhenWindowsShown([this] {
            shown_ = true;
            Check();
        });
    }

private:
    void Check() {
        const LogDocument* document = viewer_->ShownDocument();
        if (shown_ && !firstReported_ && (document->LineCount() >= 10 || !document->IsIndexing())) {
            viewer_->findChild<TLogView*>(QStringLiteral("Memo1"))->viewport()->repaint();
            Report("ms", start_);
            firstReported_ = true;
        }
        if (firstReported_ && !document->IsIndexing()) {
            Report("read", start_);
            QCoreApplication::quit();
        }
    }

    TLogForm* viewer_;
    Clock::time_point start_;
    bool shown_ = false;
    bool firstReported_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s viewer|widget FILE\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const QString log = QString::fromLocal8Bit(argv[2]);
    QApplication app(argc, argv);

    if (mode == "widget") {
        const auto start = Clock::now();
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly)) {
            return 1;
        }
        QPlainTextEdit box;
        box.setReadOnly(true);
        box.setPlainText(QString::fromUtf8(file.readAll()));
        box.resize(507, 153);
        box.show();
        CallWhenWindowsShown([start] {
            Report("ms", start);
            QCoreApplication::quit();
        });
        return QApplication::exec();
    }

    // The viewer of the main window, for a source file beside the log; the windows come first.
    InstallDesktopPlatform();
    const QString folder = log.left(log.lastIndexOf(u'/') + 1);
    StartProgramAndWait((folder + QStringLiteral("tessaro.INI")).toStdString());
    MainForm->SetSourceFile(
        (log.left(log.lastIndexOf(u'.')) + QStringLiteral(".tex")).toStdString());
    MainForm->SetLogExt(log.mid(log.lastIndexOf(u'.') + 1));
    const auto start = Clock::now();
    MainForm->MenuItemLogClick();
    if (MainForm->LogForm == nullptr || MainForm->LogForm->ShownDocument() == nullptr) {
        return 1;
    }
    const ViewerWatch watch(MainForm->LogForm, start);
    const int status = QApplication::exec();
    FinishProgram();
    return status;
}
