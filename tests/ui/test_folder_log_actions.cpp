// SPDX-License-Identifier: MIT
#include "CommandShell.h"
#include "InterfaceFont.h"
#include "LogView.h"
#include "ProgramFixture.h"
#include "RunSupport.h"
#include "ShownLog.h"
#include "UnitLog.h"
#include "UnitMain.h"

#include <QAction>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

namespace {

// Another process that holds a file open for writing until Close(), as a program still writing
// its log does.
class LogWriter {
public:
    // Returns only once the file is held open. The shell opens it for appending on descriptor 3,
    // prints a word and then blocks reading its input, so the first output proves that the open
    // has happened. If nothing arrives within 20 seconds, the whole test program is aborted.
    explicit LogWriter(const QString& path) {
        // After the script, "sh" becomes $0 and the path $1; passed this way, a path with spaces
        // or quotes needs no escaping.
        process_.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("exec 3>>\"$1\"; echo open; read x"),
                        QStringLiteral("sh"), path});
        if (!process_.waitForReadyRead(20000)) {
            qFatal("the writer did not open %s", qPrintable(path));
        }
    }
    ~LogWriter() { Close(); }
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Ends the writer and waits until it is gone, so the file is closed.
    void Close() {
        // The state test lets Close be called by the test and again by the destructor. Closing the
        // input ends the shell's read, the shell exits and descriptor 3 closes with it.
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            process_.waitForFinished(20000);
        }
    }

private:
    QProcess process_;
};

// Builds the message expected for something not found, with the path in double quotes: kind フォルダ
// and path /a/ give フォルダ"/a/"がみつかりません.
QString Missing(const QString& kind, const QString& path) {
    return kind + u'"' + path + QStringLiteral("\"がみつかりません.");
}

} // namespace

// Tests the menu actions that open the source's folder, a shell there, or the log of a run. Each
// test builds its own Setup, whose launcher and message fakes record requests and errors for
// comparison. Log files are written beside the source, where the log action looks for them.
class FolderLogActionsTest : public QObject {
    Q_OBJECT

private:
    // A secondary window whose source file w/x.tex has just been run, so every action is enabled.
    struct Setup {
        // Runs the source once and then forgets that launch, so the tests see only the requests
        // they cause themselves. The run is left unfinished.
        Setup() {
            w->SetSourceFile(source.toStdString());
            w->MenuItemExecute->trigger();
            launcher.requests.clear();
        }
        // A file beside the source.
        QString Make(const QString& name, const QByteArray& bytes = "log") const {
            return src.Make("w/" + name, bytes);
        }

        // Members are initialised in this order, and the order matters: the source file needs the
        // folder, and the window is looked up through MainForm, so the fixture must come first.
        SourceFolder src;
        QString source = src.Make(QStringLiteral("w/x.tex"));
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(2);
        RecordingLauncher& launcher = program.platform.launcher;
        RecordingMessages& messages = program.platform.messages;
    };

private slots:
    void folderAndShellWorkInTheSourceFolder_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("source"); // "<src>" stands for the source folder
        QTest::addColumn<QStringList>("launch");
        QTest::addColumn<QString>("missingFolder"); // null: no message
        // An empty list means that nothing may be launched.
        const QStringList none;
        // A launch is listed as target, arguments and working folder. Opening a folder makes the
        // folder itself the target, while the shell is the target and gets the folder to work in.
        QTest::newRow("folder") << "folder"
                                << "<src>w/x.tex"
                                << QStringList{"<src>w/", "<no arguments>", "<no folder>"}
                                << QString();
        QTest::newRow("shell") << "shell"
                               << "<src>w/x.tex"
                               << QStringList{"my-term", "<no arguments>", "in <src>w/"}
                               << QString();
        QTest::newRow("folder, gone") << "folder"
                                      << "<src>gone/x.tex" << none << "<src>gone/";
        QTest::newRow("shell, gone") << "shell"
                                     << "<src>gone/x.tex" << none << "<src>gone/";
        // A bare name has no folder part, so the message quotes an empty path. The column is empty
        // but not null, which still asks for a message.
        QTest::newRow("folder, bare name") << "folder"
                                           << "x.tex" << none << "";
        QTest::newRow("shell, bare name") << "shell"
                                          << "x.tex" << none << "";
        // The folder of a file in the root is "/" itself, not an empty path.
        QTest::newRow("folder, root")
            << "folder"
            << "/x.tex" << QStringList{"/", "<no arguments>", "<no folder>"} << QString();
    }

    void folderAndShellWorkInTheSourceFolder() {
        QFETCH(QString, action);
        QFETCH(QString, source);
        QFETCH(QStringList, launch);
        QFETCH(QString, missingFolder);
        Setup s;
        // Written after Setup has built the fixture, so it goes into this test's own settings.
        SetCommandShell(*IniFile, QStringLiteral("my-term"));
        s.w->SetSourceFile(source.replace("<src>", s.src.Path()).toStdString());
        (action == "folder" ? s.w->MenuItemFolder1 : s.w->MenuItemShell)->trigger();

        // Comparing whole lists also fails on an extra launch, not just on a wrong one.
        launch.replaceInStrings("<src>", s.src.Path());
        QCOMPARE(Launches(s.launcher.requests),
                 launch.isEmpty() ? QList<QStringList>() : QList<QStringList>{launch});
        QCOMPARE(
            s.messages.errorMessages,
            missingFolder.isNull()
                ? QStringList()
                : QStringList{Missing("フォルダ", missingFolder.replace("<src>", s.src.Path()))});
    }

    void theShellSettingIsReadAtEachUse() {
        Setup s;
        SetCommandShell(*IniFile, QStringLiteral("term-a"));
        s.w->MenuItemShell->trigger();
        // The window stays the same and only the setting changes, so a shell name remembered from
        // the first use would fail here.
        SetCommandShell(*IniFile, QStringLiteral("term-b"));
        s.w->MenuItemShell->trigger();
        QCOMPARE(s.launcher.requests.size(), size_t{2});
        QCOMPARE(s.launcher.requests.at(0).target, "term-a");
        QCOMPARE(s.launcher.requests.at(1).target, "term-b");
    }

    void theLogIsTheSourceWithTheLogExtension_data() {
        QTest::addColumn<QString>("logExt");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("log");
        QTest::newRow("log") << "log"
                             << "x.tex"
                             << "x.log";
        QTest::newRow("txt") << "txt"
                             << "x.tex"
                             << "x.txt";
        // An empty extension still leaves the dot: x.tex becomes "x.".
        QTest::newRow("empty") << ""
                               << "x.tex"
                               << "x.";
        // Only the part after the last dot is replaced; a name without a dot gets the extension
        // appended.
        QTest::newRow("two dots") << "log"
                                  << "a.b.tex"
                                  << "a.b.log";
        QTest::newRow("no dot") << "log"
                                << "paper"
                                << "paper.log";
    }

    void theLogIsTheSourceWithTheLogExtension() {
        QFETCH(QString, logExt);
        QFETCH(QString, source);
        QFETCH(QString, log);
        Setup s;
        s.w->SetLogExt(logExt);
        s.w->SetSourceFile(s.Make(source).toStdString());
        // The source has changed since the run in Setup, so it is run again before its log is
        // asked for.
        s.w->MenuItemExecute->trigger();
        const QString path = s.Make(log, "the log");

        s.w->MenuItemLog->trigger();
        QVERIFY(s.messages.errorMessages.isEmpty());
        QVERIFY(s.w->LogForm != nullptr);
        QVERIFY(s.w->LogForm->isVisible());
        QCOMPARE(s.w->LogForm->ShownFileName(), path);
        QCOMPARE(s.w->LogForm->windowTitle(), path);
        QCOMPARE(ShownText(s.w->LogForm), QStringLiteral("the log"));
    }

    // An ordinary window, so that another application activated over it covers it.
    void theViewerIsASizeableWindowInTheMiddleOfTheScreen() {
        Setup s;
        s.Make(QStringLiteral("x.log"));
        s.w->MenuItemLog->trigger();
        TLogForm* viewer = s.w->LogForm;
        QVERIFY(viewer != nullptr);
        QVERIFY(viewer->isWindow());
        QCOMPARE(viewer->parentWidget(), s.w);
        QCOMPARE(viewer->windowType(), Qt::Window);
        QVERIFY(!viewer->isModal());
        QVERIFY(viewer->minimumSize() != viewer->maximumSize());
        // The expected frame starts at (258, 307): (1024 - 507) / 2 and (768 - 153) / 2, both
        // rounded down. It is awaited because the window may reach its final place only after
        // being shown.
        QTRY_COMPARE(viewer->frameGeometry(), QRect((1024 - 507) / 2, (768 - 153) / 2, 507, 153));
        QCOMPARE(viewer->font(), InterfaceFont());

        const TLogView* memo = ViewerText(viewer);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->geometry().top(), 0);
        QCOMPARE(memo->width(), viewer->width());
        // QRect::bottom is the last row inside the rectangle, hence the + 1 here and the - 1
        // below: the bar starts right under the text and ends on the window's last row.
        QCOMPARE(ViewerStatusBar(viewer)->geometry().top(), memo->geometry().bottom() + 1);
        QCOMPARE(ViewerStatusBar(viewer)->geometry().bottom(), viewer->height() - 1);
        QVERIFY(WaitUntilRead(viewer));
        QVERIFY(ViewerStatusBar(viewer)->currentMessage().isEmpty());

        viewer->close();
        QVERIFY(!viewer->isVisible());
        // Closing only hides the viewer; the window keeps its pointer to it.
        QCOMPARE(s.w->LogForm, viewer);
    }

    void theLogTextIsShownWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("mixed line ends") << QByteArray("a\r\nb\rc\nd") << "a\nb\nc\nd";
        // The breaks after a are CR, CR LF, LF and CR, so four line ends; a CR LF pair counts
        // once.
        QTest::newRow("empty lines") << QByteArray("a\r\r\n\n\rb\n") << "a\n\n\n\nb\n";
        // The length is given because the literal contains a zero byte, at which it would
        // otherwise end: 6 + 1 + 5 = 12. The byte is shown as the visible symbol U+2400.
        QTest::newRow("zero byte") << QByteArray("before\0after", 12) << "before\u2400after";
        // Lines that are no UTF-8 are read in the Japanese encoding that suits them best.
        QTest::newRow("Shift-JIS") << QByteArray("\x83\x8d\x83O ok") << "ログ ok";
        QTest::newRow("not decodable") << QByteArray("ok\n\xff ok\n") << "ok\n\uFFFD ok\n";
        // A line is cut after 4096 bytes, so 5000 characters become 4096 and 904.
        QTest::newRow("long line") << QByteArray(5000, 'x') + "\ny"
                                   << QString(4096, u'x') + "\n" + QString(904, u'x') + "\ny";
        // Long lines are cut by bytes, between characters.
        QTest::newRow("long line, pair at the cut")
            << QByteArray(4095, 'x') + "\xF0\x9F\x98\x80z" << QString(4095, u'x') + "\n\U0001F600z";
        QTest::newRow("Japanese") << QByteArray("エラー\r\n") << "エラー\n";
    }

    void theLogTextIsShownWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Setup s;
        s.Make(QStringLiteral("x.log"), bytes);
        s.w->MenuItemLog->trigger();
        QVERIFY(s.w->LogForm != nullptr);
        QCOMPARE(ShownText(s.w->LogForm), text);
        // The count is one more than the line ends, so a text ending in a line end has an empty
        // last line: "エラー\n" counts as two.
        QCOMPARE(s.w->LogForm->ShownDocument()->LineCount(), std::uint64_t(text.count(u'\n')) + 1);
    }

    void aMissingLogDisablesTheItem() {
        Setup s;
        s.w->MenuItemLog->trigger();
        QCOMPARE(s.messages.errorMessages,
                 QStringList{Missing("ファイル", s.src.Path() + "w/x.log")});
        // Shown over the window whose action found the file missing.
        QCOMPARE(s.messages.owners, std::vector<QWidget*>{s.w});
        // After the failed attempt the item is switched off, and no viewer is created.
        QVERIFY(!s.w->MenuItemLog->isEnabled());
        QVERIFY(s.w->LogForm == nullptr);
        QVERIFY(s.w->findChildren<TLogForm*>().isEmpty());
    }

    void aNewViewerEachTimeAndTheNextRunDiscardsOnlyTheLast() {
        Setup s;
        s.Make(QStringLiteral("x.log"));
        s.w->MenuItemLog->trigger();
        // Held by QPointer because the program may delete the viewers itself; the checks below
        // read whether they still exist.
        const QPointer<TLogForm> first = s.w->LogForm;
        s.w->MenuItemLog->trigger();
        const QPointer<TLogForm> second = s.w->LogForm;
        QVERIFY(first && second && first != second);
        QVERIFY(first->isVisible() && second->isVisible());

        // The window points only at its latest viewer, so a new run destroys that one and leaves
        // the earlier one open.
        s.w->MenuItemExecute->trigger();
        QVERIFY(second.isNull());
        QVERIFY(s.w->LogForm == nullptr);
        QVERIFY(first && first->isVisible());

        s.program.Finish();
        // The earlier viewer does not outlive the program, although the window no longer points at
        // it.
        QVERIFY(first.isNull());
    }

    void aLogStillBeingWrittenIsNotShownUntilClosed() {
        Setup s;
        const QString path = s.Make(QStringLiteral("x.log"), "running");
        LogWriter writer(path);
        s.w->MenuItemLog->trigger();
        QCOMPARE(s.messages.errorReports, QStringList{QStringLiteral("ファイル ") + path +
                                                      QStringLiteral(" は開けません.")});
        QCOMPARE(s.messages.owners, std::vector<QWidget*>{s.w});
        // Unlike a missing log, a busy one does create a viewer and give it its title, but leaves
        // it hidden. The item stays enabled, so the user can try again.
        const QPointer<TLogForm> unshown = s.w->LogForm;
        QVERIFY(unshown);
        QVERIFY(!unshown->isVisible());
        QCOMPARE(unshown->windowTitle(), path);
        QVERIFY(s.w->MenuItemLog->isEnabled());

        writer.Close();
        s.w->MenuItemLog->trigger();
        // Still the single report from the first attempt; the second one succeeded silently.
        QCOMPARE(s.messages.errorReports.size(), 1);
        // Each attempt makes a new viewer. The hidden one from the failed attempt is neither
        // reused nor deleted.
        QVERIFY(s.w->LogForm != unshown);
        QVERIFY(s.w->LogForm->isVisible());
        QCOMPARE(ShownText(s.w->LogForm), QStringLiteral("running"));
        QVERIFY(unshown && !unshown->isVisible());
    }
};

QTEST_MAIN(FolderLogActionsTest)
#include "test_folder_log_actions.moc"
