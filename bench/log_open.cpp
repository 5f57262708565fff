// Opening a log in the viewer until it is shown, or, as the floor, reading the same file into the
// same kind of text box in a bare window until that is shown. Prints "ms <milliseconds>".
// Usage: log_open viewer|widget FILE
#include "PlatformServices.h"
#include "Program.h"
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

void ReportWhenShown(Clock::time_point start) {
    CallWhenWindowsShown([start] {
        std::printf("ms %.3f\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        QCoreApplication::quit();
    });
}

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
        ReportWhenShown(start);
        return QApplication::exec();
    }

    // The viewer of the main window, for a source file beside the log; the windows come first.
    InstallDesktopPlatform();
    const QString folder = log.left(log.lastIndexOf(u'/') + 1);
    StartProgram((folder + QStringLiteral("tessaro.INI")).toStdString(), {});
    MainForm->SetSourceFile(
        (log.left(log.lastIndexOf(u'.')) + QStringLiteral(".tex")).toStdString());
    MainForm->SetLogExt(log.mid(log.lastIndexOf(u'.') + 1));
    const auto start = Clock::now();
    MainForm->MenuItemLogClick();
    ReportWhenShown(start);
    const int status = QApplication::exec();
    FinishProgram();
    return status;
}
