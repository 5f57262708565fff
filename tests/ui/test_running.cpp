// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "RunSupport.h"
#include "UnitLog.h"
#include "UnitMain.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QtTest>

namespace {

// Drives live windows of the program by drops, mouse, keyboard, menu and command line, and checks
// what is launched and reported. Nothing real is started: a recording launcher keeps the requests
// and returns the result a test has set, and recording messages keep the error texts. Most tests
// build a Setup, act on its window w, then compare the recorders and the window's SourceFile. The
// command-line test builds its ProgramFixture directly instead, because the arguments must be in
// place before the program starts.
struct DropResult {
    bool entered;
    bool dropped;
    Qt::DropAction action;
};

// A drag that enters the window, then its drop, as the window system delivers them; Shift asks
// for a move.
DropResult Drop(QWidget* window, const QList<QUrl>& urls,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Both events only point to this data, so it has to outlive them. sendEvent returns after the
    // window has handled the event, which makes a local object enough.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(10, 10);
    // Move has to be among the offered actions, or Shift could not propose it and the move test
    // would prove nothing.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window, &drop);
    // The drop is sent even if the enter was refused, so a test of a refusal reads entered, not
    // dropped.
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

// The full error text expected for a path that is no file: for /t/gone.tex it is
// ファイル"/t/gone.tex"がみつかりません. with the path unchanged between the quotes.
QString Missing(const QString& path) {
    return QStringLiteral("ファイル\"") + path + QStringLiteral("\"がみつかりません.");
}

// Makes folder the current folder until the end of the scope.
class CurrentFolder {
public:
    // The old folder is read in the initializer list, before the body changes it; the other way
    // round the destructor would "restore" the new folder.
    explicit CurrentFolder(const QString& folder) : old_(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    // The current folder belongs to the whole process, so without this the tests that follow would
    // run in the folder of this one.
    ~CurrentFolder() { QDir::setCurrent(old_); }
    // A copy would set the folder back a second time, at the end of some other scope.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString old_;
};

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once for each row.
class RunningTest : public QObject {
    Q_OBJECT

private:
    // A secondary window with its own program and pattern, and three source files.
    struct Setup {
        // Members are built in the order they are declared, and that order matters: src has to
        // exist before it makes the files, and program before MainForm is read and the references
        // to its recorders are bound.
        SourceFolder src;
        QString a = src.Make(QStringLiteral("my dir/a b.tex"));
        // The names hold blanks, a percent sign, a dollar sign and quotes. The %B in this one
        // looks like a placeholder of the pattern; it must come through as plain text, so the base
        // name stays 100%B.
        QString b = src.Make(QStringLiteral("my dir/100%B.c"));
        QString c = src.Make(QStringLiteral("other/$(x) \"q\".tex"));
        ProgramFixture program;
        // Items counts from 0 and leaves out the main window, so this is the window with Index 2.
        // Its executable differs from the default platex, so a launch with the main window's
        // settings would show up.
        TStdForm* w = MainForm->SubForms.Items(1);
        RecordingLauncher& launcher = program.platform.launcher;
        RecordingMessages& messages = program.platform.messages;

        Setup() {
            w->SetExecutable(QStringLiteral("/opt/tex/platex"));
            // Only %F stands in quotes, yet a blank inside a name must not split the other
            // arguments either: a b.tex has to give the four arguments -x, a b.tex, a b.tex and a
            // b.
            w->SetExecOption(QStringLiteral("-x \"%F\" %B.%E %B"));
        }
        // Spells out the launch that the pattern above should give, with the folder it runs in as
        // the last entry. The folder argument needs its closing slash: "my dir/" for the files in
        // my dir.
        QStringList LaunchOf(const QString& folder, const QString& name, const QString& base,
                             const QString& ext) const {
            return {"/opt/tex/platex", "-x", name,
                    base + u'.' + ext, base, "in " + src.Path() + folder};
        }
    };

private slots:
    // The web address between the files must be passed over without a message and without stopping
    // the files after it: four URLs, three launches.
    void aDropRunsEachFileInOrder() {
        Setup s;
        const DropResult result =
            Drop(s.w, {QUrl::fromLocalFile(s.a), QUrl(QStringLiteral("https://example.com/x.tex")),
                       QUrl::fromLocalFile(s.b), QUrl::fromLocalFile(s.c)});
        QVERIFY(result.entered);
        QVERIFY(result.dropped);
        QCOMPARE(result.action, Qt::CopyAction);
        QCOMPARE(Launches(s.launcher.requests),
                 (QList<QStringList>{s.LaunchOf("my dir/", "a b.tex", "a b", "tex"),
                                     s.LaunchOf("my dir/", "100%B.c", "100%B", "c"),
                                     s.LaunchOf("other/", "$(x) \"q\".tex", "$(x) \"q\"", "tex")}));
        // Each file becomes the window's source file as its turn comes, so the last one dropped
        // remains, and the title shows its name without the folder.
        QCOMPARE(QString::fromStdString(s.w->SourceFile), s.c);
        QCOMPARE(s.w->TitleLabel->Text(), QStringLiteral("$(x) \"q\".tex"));
        QVERIFY(s.w->MenuItemLog->isEnabled());
        QVERIFY(s.messages.errorMessages.isEmpty());
        QVERIFY(s.messages.errorReports.isEmpty());
        // Activation may arrive only after the event loop has run, so this check is repeated until
        // it holds or times out.
        QTRY_COMPARE(QApplication::activeWindow(), s.w);
    }

    void aDropWhoseSourceGaveUpItsDataRunsTheFilesTheDragBrought() {
        Setup s;
        const Qt::DropActions actions = Qt::CopyAction;
        QMimeData brought;
        brought.setUrls({QUrl::fromLocalFile(s.a)});
        // Holds no URLs at all, so a launch after this drop can only come from the list the window
        // kept when the drag entered.
        QMimeData gone;
        QDragEnterEvent enter({10, 10}, actions, &brought, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.w, &enter);
        QDropEvent drop({10, 10}, actions, &gone, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.w, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(Launches(s.launcher.requests),
                 (QList<QStringList>{s.LaunchOf("my dir/", "a b.tex", "a b", "tex")}));

        // A drag that left, or one already dropped, brings nothing to a later drop.
        QDragLeaveEvent leave;
        // The first pass enters, leaves and then drops. The second sends no enter, so the window
        // has only what earlier drags could have left behind. Neither may launch anything, and the
        // count stays at the 1 from the drop above.
        for (bool leftFirst : {true, false}) {
            QDragEnterEvent again({10, 10}, actions, &brought, Qt::LeftButton, Qt::NoModifier);
            if (leftFirst) {
                QCoreApplication::sendEvent(s.w, &again);
                QCoreApplication::sendEvent(s.w, &leave);
            }
            QDropEvent empty({10, 10}, actions, &gone, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(s.w, &empty);
        }
        QCOMPARE(s.launcher.requests.size(), size_t{1});
    }

    void aDropAskingForAMoveIsTakenAsACopy() {
        Setup s;
        const DropResult result = Drop(s.w, {QUrl::fromLocalFile(s.a)}, Qt::ShiftModifier);
        QVERIFY(result.dropped);
        // A drag source that is told "move" may delete its original afterwards, so the answer has
        // to be a copy even when Shift proposes a move.
        QCOMPARE(result.action, Qt::CopyAction);
        QCOMPARE(s.launcher.requests.size(), size_t{1});
    }

    void aDragWithoutLocalFilesIsRefused() {
        Setup s;
        const DropResult result = Drop(s.w, {QUrl(QStringLiteral("https://example.com/a.tex"))});
        QVERIFY(!result.entered);
        QVERIFY(s.launcher.requests.empty());
        // Drop sends the drop event in spite of the refusal, so this also shows that the web
        // address is not taken as a source file by that route.
        QVERIFY(s.w->SourceFile.empty());
    }

    // The folder exists but is no file to run, so it gets the same message as a missing file. It
    // stands between two good files to show that the loop goes on after it: a and b are both
    // launched.
    void aDroppedFolderIsReportedAndTheOthersRun() {
        Setup s;
        const QString folder = s.src.Path() + "my dir";
        const DropResult result = Drop(
            s.w, {QUrl::fromLocalFile(s.a), QUrl::fromLocalFile(folder), QUrl::fromLocalFile(s.b)});
        QVERIFY(result.dropped);
        QCOMPARE(s.messages.errorMessages, QStringList{Missing(folder)});
        QCOMPARE(Launches(s.launcher.requests),
                 (QList<QStringList>{s.LaunchOf("my dir/", "a b.tex", "a b", "tex"),
                                     s.LaunchOf("my dir/", "100%B.c", "100%B", "c")}));
        QCOMPARE(QString::fromStdString(s.w->SourceFile), s.b);
    }

    void aRefusedLaunchEndsTheDrop() {
        Setup s;
        // This result makes the launcher refuse, and its code 2 appears in the report. Unlike a
        // missing file, a refusal ends the whole drop: b is never tried, and SourceFile stays at
        // a, which was set although its launch failed.
        s.launcher.nextResult = ShellResult::FileNotFound;
        const DropResult result = Drop(s.w, {QUrl::fromLocalFile(s.a), QUrl::fromLocalFile(s.b)});
        QVERIFY(result.dropped);
        QCOMPARE(s.messages.errorReports, QStringList{"実行ファイルを実行できません.(2)"});
        // The report has to belong to the window that took the drop, not to the main window.
        QCOMPARE(s.messages.owners, std::vector<QWidget*>{s.w});
        QCOMPARE(s.launcher.requests.size(), size_t{1});
        QCOMPARE(QString::fromStdString(s.w->SourceFile), s.a);
        QVERIFY(!s.w->MenuItemLog->isEnabled());
    }

    void aRunKeepsOrDiscardsTheLastLogViewer_data() {
        QTest::addColumn<bool>("sourceExists");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("enableLog");
        QTest::addColumn<int>("launches");
        QTest::addColumn<bool>("viewerKept");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("logEnabled");
        // A missing file is noticed before the launcher is asked, so the 42 is never used, nothing
        // is launched and the open log viewer stays.
        QTest::newRow("file missing") << false << 42 << true << 0 << true << "" << false;
        QTest::newRow("launch refused")
            << true << 2 << true << 1 << false << "実行ファイルを実行できません.(2)" << false;
        // Results up to 32 count as a refusal and 33 is the first that counts as a start; this row
        // and the "code 33 started" row hold the two sides of that boundary.
        QTest::newRow("code 32 refused")
            << true << 32 << true << 1 << false << "実行ファイルを実行できません.(32)" << false;
        // Code 24 is reported with an added explanation after the number, where 2 and 32 give the
        // number alone.
        QTest::newRow("arguments too long")
            << true << 24 << true << 1 << false
            << "実行ファイルを実行できません.(24) 引数が長すぎます." << false;
        QTest::newRow("code 33 started") << true << 33 << true << 1 << false << "" << true;
        // The viewer goes away here too, but the log item stays disabled because logging is off,
        // although the program was started.
        QTest::newRow("started, log off") << true << 42 << false << 1 << false << "" << false;
    }

    void aRunKeepsOrDiscardsTheLastLogViewer() {
        QFETCH(bool, sourceExists);
        QFETCH(int, result);
        QFETCH(bool, enableLog);
        QFETCH(int, launches);
        QFETCH(bool, viewerKept);
        QFETCH(QString, report);
        QFETCH(bool, logEnabled);
        Setup s;
        const QString source = sourceExists ? s.a : s.src.Path() + "gone.tex";
        s.w->SetSourceFile(source.toStdString());
        s.w->SetEnableLog(enableLog);
        s.launcher.nextResult = result;
        // A QPointer becomes null when its object is destroyed, so it can tell later whether the
        // run deleted the viewer, which a plain pointer could not.
        const QPointer<TLogForm> viewer = s.w->LogForm = new TLogForm(s.w);

        s.w->MenuItemExecute->trigger();
        QCOMPARE(s.launcher.requests.size(), size_t(launches));
        QCOMPARE(s.messages.errorMessages,
                 sourceExists ? QStringList() : QStringList{Missing(source)});
        QCOMPARE(s.messages.errorReports, report.isEmpty() ? QStringList() : QStringList{report});
        QCOMPARE(viewer.isNull(), !viewerKept);
        // Once the viewer is deleted the window's own pointer has to be null as well; a stale
        // address would fail here.
        QCOMPARE(s.w->LogForm, viewer.data());
        QCOMPARE(QString::fromStdString(s.w->SourceFile), source);
        QCOMPARE(s.w->MenuItemLog->isEnabled(), logEnabled);
    }

    void doubleClickAndEnterRunOrAskForAFile_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("withFile");
        // Five routes, each with and without a file, make ten rows.
        for (const char* route : {"double-click", "double-click on title", "Return", "Shift+Return",
                                  "Ctrl+keypad Enter"}) {
            QTest::addRow("%s, file", route) << route << true;
            QTest::addRow("%s, none", route) << route << false;
        }
    }

    void doubleClickAndEnterRunOrAskForAFile() {
        QFETCH(QString, route);
        QFETCH(bool, withFile);
        Setup s;
        if (withFile) {
            s.w->SetSourceFile(s.a.toStdString());
        }
        if (route == "double-click") {
            QTest::mouseDClick(s.w, Qt::LeftButton);
        } else if (route == "double-click on title") {
            // The title label is a widget of its own and gets the double-click first, so this row
            // fails if the click does not reach the window.
            QTest::mouseDClick(s.w->TitleLabel, Qt::LeftButton);
        } else if (route == "Return") {
            QTest::keyClick(s.w, Qt::Key_Return);
        } else if (route == "Shift+Return") {
            QTest::keyClick(s.w, Qt::Key_Return, Qt::ShiftModifier);
        } else {
            // Qt has separate codes for the two keys: Key_Return for the main one and Key_Enter
            // for the keypad, so handling one does not cover the other.
            QTest::keyClick(s.w, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        }
        const auto& files = s.program.platform.files;
        if (withFile) {
            QCOMPARE(Launches(s.launcher.requests),
                     QList<QStringList>{s.LaunchOf("my dir/", "a b.tex", "a b", "tex")});
            QVERIFY(files.choices.empty());
        } else {
            // Without a source file the window asks for one. No answer was queued, which counts as
            // cancelled, so nothing may be launched.
            QVERIFY(s.launcher.requests.empty());
            QCOMPARE(files.owners, std::vector<QWidget*>{s.w});
            QCOMPARE(files.choices.at(0).title, s.w->Title);
        }
    }

    void otherKeysDoNothing() {
        Setup s;
        // A file is set so that a key wrongly taken as "run" would really launch something.
        s.w->SetSourceFile(s.a.toStdString());
        QTest::keyClick(s.w, Qt::Key_Space);
        QTest::keyClick(s.w, Qt::Key_E);
        QVERIFY(s.launcher.requests.empty());
    }

    void theOpenDialogChoosesTheFileToRun_data() {
        QTest::addColumn<QString>("answer"); // null: cancelled; a relative path is in src
        QTest::addColumn<bool>("runs");
        QTest::addColumn<bool>("missing");
        QTest::newRow("cancelled") << QString() << false << false;
        QTest::newRow("existing file") << "my dir/100%B.c" << true << false;
        // The dialog lets the user type a name that does not exist. The window takes it as its
        // source file, then reports it missing instead of running it.
        QTest::newRow("typed name") << "my dir/typed.tex" << false << true;
    }

    void theOpenDialogChoosesTheFileToRun() {
        QFETCH(QString, answer);
        QFETCH(bool, runs);
        QFETCH(bool, missing);
        Setup s;
        s.w->SetTitle(QStringLiteral("dvipdfmx"));
        s.w->SetSourceFile(s.a.toStdString());
        auto& files = s.program.platform.files;
        // Null and empty differ here: null means cancelled, and then no answer is queued for the
        // dialog.
        const QString chosen = answer.isNull() ? QString() : s.src.Path() + answer;
        if (!answer.isNull()) {
            files.answers.push_back(chosen);
        }

        s.w->MenuItemOpen->trigger();
        QCOMPARE(files.owners, std::vector<QWidget*>{s.w});
        const FileChoice& choice = files.choices.at(0);
        QCOMPARE(choice.title, QStringLiteral("dvipdfmx"));
        QCOMPARE(choice.filter, QStringLiteral("すべてのファイル (*)"));
        QVERIFY(choice.presetName.isEmpty());
        QVERIFY(!choice.mustExist);
        // Cancelling leaves the earlier file a in place and does not run it again.
        QCOMPARE(QString::fromStdString(s.w->SourceFile), answer.isNull() ? s.a : chosen);
        QCOMPARE(Launches(s.launcher.requests),
                 runs ? QList<QStringList>{s.LaunchOf("my dir/", "100%B.c", "100%B", "c")}
                      : QList<QStringList>());
        QCOMPARE(s.messages.errorMessages, missing ? QStringList{Missing(chosen)} : QStringList());
    }

    void theCommandLineFileRunsInTheMainWindow_data() {
        // The table is filled before the source folder exists, so its rows hold placeholders that
        // the test replaces with real paths.
        QTest::addColumn<QStringList>("args"); // "<file>" stands for an existing source file
        QTest::addColumn<QStringList>("launch");
        QTest::addColumn<QString>("sourceFile");
        const QString dir = QStringLiteral("in <dir>/");
        QTest::newRow("one argument")
            << QStringList{"<file>"} << QStringList{"platex", "a b.tex", dir} << "<file>";
        // Empty arguments are not counted, so this is one file. Two real arguments, as in the next
        // row, run nothing and leave SourceFile empty.
        QTest::newRow("empty, then one")
            << QStringList{"", "<file>"} << QStringList{"platex", "a b.tex", dir} << "<file>";
        QTest::newRow("two arguments") << QStringList{"<file>", "<file>"} << QStringList() << "";
        QTest::newRow("only empty") << QStringList{""} << QStringList() << "";
        QTest::newRow("none") << QStringList() << QStringList() << "";
        // The name stays relative, so the launch has an empty folder and the file is found only
        // through the current folder.
        QTest::newRow("bare name in the current folder")
            << QStringList{"a b.tex"} << QStringList{"platex", "a b.tex", "in "} << "a b.tex";
        QTest::newRow("missing file")
            << QStringList{"<dir>/none.tex"} << QStringList() << "<dir>/none.tex";
    }

    void theCommandLineFileRunsInTheMainWindow() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, launch);
        QFETCH(QString, sourceFile);
        SourceFolder src;
        const QString file = src.Make(QStringLiteral("a b.tex"));
        // Path() ends in a slash; it is cut off because the rows write their own after <dir>.
        const QString dir = src.Path().chopped(1);
        // Takes the text by value because QString::replace changes the string it is called on.
        const auto resolve = [&](QString text) {
            return text.replace("<file>", file).replace("<dir>", dir);
        };
        ProgramFixture::Options options;
        for (const QString& arg : args) {
            options.args.push_back(resolve(arg).toStdString());
        }
        // Has to come before the program, which runs the file while it starts and would look for
        // the bare name in the wrong folder. Being declared after src, it also leaves the folder
        // before src is destroyed.
        const CurrentFolder current(dir);
        ProgramFixture program(options);

        QCOMPARE(Launches(program.platform.launcher.requests),
                 launch.isEmpty() ? QList<QStringList>()
                                  : QList<QStringList>{launch.replaceInStrings("<dir>", dir)});
        QCOMPARE(QString::fromStdString(MainForm->SourceFile), resolve(sourceFile));
        const bool missing = sourceFile.endsWith("none.tex");
        QCOMPARE(program.platform.messages.errorMessages,
                 missing ? QStringList{Missing(resolve(sourceFile))} : QStringList());
        // The windows come up whether the file ran, was missing or was not given.
        QVERIFY(MainForm->isVisible());
        QCOMPARE(MainForm->SubForms.Count(), 5);
    }
};

QTEST_MAIN(RunningTest)
#include "test_running.moc"
