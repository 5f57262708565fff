// SPDX-License-Identifier: MIT
// The run outcome through the real launcher, the real runner and a real xterm on the desktop: the
// window's mark and tooltip for each kind of ending, the terminal kept open after a failure and
// closed after a success, and the program's arguments unchanged on the way.
#include "DesktopShellLauncher.h"
#include "PlatformServices.h"
#include "ProgramFixture.h"
#include "RecordedRuns.h"
#include "RunSupport.h"
#include "UnitMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

// Runs a helper and waits up to 10 s. A tool that can't start yields an empty string, so callers
// see "no match" rather than an error. Standard error is dropped.
QString Tool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The managed top-level window of a process, as the window manager lists it; 0 when none.
qulonglong ManagedWindowOf(int pid) {
    // Each line of wmctrl -lp holds the window id, desktop, process id, host and title. Field 2 is
    // therefore the process and field 0 the id in hexadecimal, whose 0x prefix base 16 accepts.
    const QStringList lines = Tool(QStringLiteral("wmctrl"), {QStringLiteral("-lp")}).split(u'\n');
    for (const QString& line : lines) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        // The size check also skips the empty piece that split leaves after the last newline.
        if (fields.size() >= 3 && fields[2].toInt() == pid) {
            return fields[0].toULongLong(nullptr, 16);
        }
    }
    return 0;
}

// A window that is unmapped or already destroyed gives no such line, so both count as not
// viewable.
bool IsViewable(qulonglong window) {
    return Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
        .contains(QStringLiteral("Map State: IsViewable"));
}

bool ProcessGone(int pid) {
    // Signal 0 delivers nothing and only asks whether the process can be signalled. A process that
    // ended but was not yet reaped still counts as present.
    return ::kill(pid, 0) != 0;
}

} // namespace

// Lets std::string serve as a test data column: addColumn and QFETCH look the type up in Qt's
// meta-type system.
Q_DECLARE_METATYPE(std::string)

class RunOutcomeX11Test : public QObject {
    Q_OBJECT

private:
    // The desktop launcher with xterm and the built runner, its outcomes delivered as they come.
    struct DesktopLauncher {
        // Members are built in declaration order, so XDG_RUNTIME_DIR is already set when the
        // launcher is constructed. Keep environment declared before launcher.
        explicit DesktopLauncher(QTemporaryDir& runtime)
            : environment("XDG_RUNTIME_DIR", runtime.path().toStdString()), launcher(Options()) {
            Platform().launcher = &launcher;
            // Outcomes are delivered only while the event loop runs, which the QTRY macros and
            // qWait below see to. Declared last, the notifier is destroyed before the launcher its
            // handler uses.
            notifier = std::make_unique<QSocketNotifier>(launcher.OutcomeDescriptor(),
                                                         QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated,
                             [this] { launcher.DeliverOutcomes(); });
        }
        static DesktopShellLauncherOptions Options() {
            DesktopShellLauncherOptions options;
            options.terminal = "xterm";
            options.runner = TESSARO_RUNNER;
            return options;
        }
        ScopedEnvironment environment;
        DesktopShellLauncher launcher;
        std::unique_ptr<QSocketNotifier> notifier;
    };

private slots:
    // The state column is a regular expression, hence the escaped parentheses. The closing one
    // matters: the pattern for code 1 can't match a tooltip that says 12.
    void eachEndingOnTheWindowAndInTheTerminal_data() {
        QTest::addColumn<std::string>("program");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("inTerminal");
        QTest::newRow("exit 0") << std::string(TESSARO_RECORDING_PROGRAM) << "exit 0"
                                << "^成功 — " << true;
        QTest::newRow("exit 1") << std::string(TESSARO_RECORDING_PROGRAM) << "exit 1"
                                << "^失敗 \\(終了コード 1\\) — " << true;
        QTest::newRow("exit 12") << std::string(TESSARO_RECORDING_PROGRAM) << "exit 12"
                                 << "^失敗 \\(終了コード 12\\) — " << true;
        QTest::newRow("killed") << std::string(TESSARO_RECORDING_PROGRAM) << "signal 9"
                                << "^失敗 \\(シグナル SIGKILL\\) — " << true;
        // A placeholder: the test body replaces it with the path of a script it writes into a
        // temporary folder.
        QTest::newRow("script") << std::string("script") << "exit 0"
                                << "^成功 — " << true;
        QTest::newRow("script failing") << std::string("script") << "exit 2"
                                        << "^失敗 \\(終了コード 2\\) — " << true;
        QTest::newRow("display program")
            << std::string(TESSARO_RECORDING_DISPLAY_PROGRAM) << "exit 4"
            << "^失敗 \\(終了コード 4\\) — " << false;
    }

    void eachEndingOnTheWindowAndInTheTerminal() {
        QFETCH(std::string, program);
        QFETCH(QString, ending);
        QFETCH(QString, state);
        QFETCH(bool, inTerminal);
        if (qEnvironmentVariableIsEmpty("DISPLAY") ||
            QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty()) {
            QSKIP("needs an X display and xterm");
        }
        QTemporaryDir runtime;
        QTemporaryDir records;
        QTemporaryDir bin;
        // Set before the launch and kept alive to the end of the test, so that the started
        // processes inherit both variables.
        const ScopedEnvironment recordsEnvironment("TESSARO_TEST_RECORDS",
                                                   records.path().toStdString());
        const ScopedEnvironment endingEnvironment("TESSARO_TEST_ENDING", ending.toStdString());
        SourceFolder src;
        ProgramFixture fixture;
        DesktopLauncher desktop(runtime);
        if (program == "script") {
            // exec lets the recorder take over the shell's process, so its parent is still the
            // runner, as checked below. The quoted "$@" hands each argument on unsplit.
            program = (bin.path() + "/run-recorder.sh").toStdString();
            WriteFile(program,
                      "#!/bin/sh\nexec '" + std::string(TESSARO_RECORDING_PROGRAM) + "' \"$@\"\n",
                      0755);
        }
        TStdForm* w = MainForm->SubForms.Items(2);
        w->SetExecutable(QString::fromStdString(program));
        w->SetExecOption(QStringLiteral("-x \"%F\" %B"));
        // A leading dash, spaces, a semicolon, quotes, both forms of command substitution and a
        // newline: each would change the arguments if a shell interpreted the name.
        const QString name = QStringLiteral("-n a b;c $(touch x) 'q' `y`\nline.tex");
        const QString file = src.Make(name);

        w->SetSourceFile(file.toStdString());
        w->MenuItemExecuteClick();
        QVERIFY(fixture.platform.messages.errorReports.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(RecordedRuns(records.path().toStdString()).size() == 1, 20000);
        const RecordedRun run = RecordedRuns(records.path().toStdString()).front();
        // The working folder comes first, in canonical form in case the temporary path goes
        // through a symbolic link. %B is expected as the name without its last four characters,
        // ".tex", and as one argument though the option leaves it unquoted.
        const std::vector<std::string> expected{QDir(src.Path()).canonicalPath().toStdString(),
                                                "-x", name.toStdString(),
                                                name.chopped(4).toStdString()};
        QCOMPARE(run.folderAndArgs, expected);
        // Had a shell expanded $(touch x), this file would exist.
        QVERIFY(!QFile::exists(src.Path() + "x"));

        const QRegularExpression told(state);
        // Section 1 onwards drops the tooltip's first line, so ^ anchors at the start of the
        // second: "a\n成功 — b" is matched as "成功 — b".
        QTRY_VERIFY_WITH_TIMEOUT(told.match(w->toolTip().section(u'\n', 1)).hasMatch(), 20000);
        if (!inTerminal) {
            // Started directly and collected by the launcher, without a runner.
            QVERIFY(run.parentName != "tessaro-runner");
            return;
        }
        QCOMPARE(run.parentName, std::string("tessaro-runner"));
        QCOMPARE(run.grandparentName, std::string("xterm"));
        const int xterm = run.grandparent;
        if (state.startsWith(QStringLiteral("^成功"))) {
            QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(xterm), 20000);
            QCOMPARE(ManagedWindowOf(xterm), 0ULL);
            return;
        }
        qulonglong window = 0;
        // The assignment sits inside the polled condition, so window keeps the id from the last
        // try, and && keeps IsViewable from being asked about window 0.
        QTRY_VERIFY_WITH_TIMEOUT((window = ManagedWindowOf(xterm)) != 0 && IsViewable(window),
                                 20000);
        // The failed program's output must stay readable: the window is still there 2 s later.
        QTest::qWait(2000);
        QVERIFY(IsViewable(window));
        // The same id shows that it is the original window, not another one opened by that
        // process.
        QCOMPARE(ManagedWindowOf(xterm), window);
        // Enter closes it, as the runner's last line says.
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window),
              QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(xterm), 20000);
    }
};

// The Q_OBJECT class is defined in this source file, so moc's output has to be included after it.
QTEST_MAIN(RunOutcomeX11Test)
#include "test_run_outcome_x11.moc"
