// SPDX-License-Identifier: MIT
#include "LogDocument.h"
#include "LogEntryList.h"
#include "LogView.h"
#include "ProgramFixture.h"
#include "RunSupport.h"
#include "ShownLog.h"
#include "SourceEditor.h"
#include "UnitLog.h"
#include "UnitMain.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>

namespace {

const QString Data = QStringLiteral(TESSARO_TEST_DATA);

// A missing fixture ends the whole run through qFatal: QVERIFY returns without a value, so it
// cannot be used in a function that returns one.
QByteArray Fixture(const QString& name) {
    QFile file(Data + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("no fixture %s", qPrintable(name));
    }
    return file.readAll();
}

// Presses keys given as "Shift+Down Ctrl+End ..." on the widget.
void Press(QWidget* widget, const QString& keys) {
    for (const QString& key : keys.split(u' ', Qt::SkipEmptyParts)) {
        // Takes the first combination of the parsed sequence, so each word between spaces is one
        // key with its modifiers: "Ctrl+Shift+End" is End with two modifiers.
        const QKeyCombination combination = QKeySequence::fromString(key)[0];
        QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
    }
}

// What the user sees of the caret's line.
QString CaretLine(TLogForm* viewer) {
    return viewer->ShownDocument()->LineText(ViewerText(viewer)->Caret().line);
}

// The rows the view shows whole.
int VisibleRows(const TLogView* view) {
    // The division drops a row cut off at the bottom: a viewport 310 pixels high with lines of 20
    // pixels has 15 whole rows.
    return view->viewport()->height() / view->fontMetrics().lineSpacing();
}

// A file far larger than can be read in a test, taking no room: a sparse file of zeros.
QString MakeHugeSparseFile(const QString& path) {
    QFile file(path);
    // 16 GiB, 17,179,869,184 bytes. The cast comes before the shift because the result does not
    // fit in an int. Resizing sets the length without writing the zeros.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(16) << 30)) {
        qFatal("cannot make %s", qPrintable(path));
    }
    return path;
}

// Writes the file anew, as a run does, with a time of its own so that the change shows even
// within the file system's time resolution.
void Rewrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Truncating writes into the same file instead of putting a new one in its place, so a
    // descriptor already open on it sees the new content. A short write is fatal, since the test
    // would then compare with the wrong text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.close();
}

} // namespace

// Drives the log viewer as a user does, through menu items, keys and the mouse, and checks the
// caret, selection, status bar and launches that follow. Each test builds a Setup, which starts
// the program and runs a source file, then opens a log written into the source's folder. The log
// is read while the window is already up, so tests wait with WaitUntilRead before they rely on its
// content, except those about the reading itself. Tests of a changed file hold the old document in
// a QPointer and take its end as the sign that the log was read anew.
class LogViewerTest : public QObject {
    Q_OBJECT

private:
    // A secondary window whose source file w/x.tex has just been run; Open shows a log.
    struct Setup {
        // The members are ready by now, the program included, so the body can use the window. The
        // source is set first because the run started next is a run of that file.
        Setup() {
            w->SetSourceFile(source.toStdString());
            w->MenuItemExecute->trigger();
        }
        // Writes w/x.log and opens it in a viewer, shown and read to its end.
        TLogForm* Open(const QByteArray& bytes) {
            // Keeps the path in log, where tests that later rewrite or cut the file find it.
            log = src.Make(QStringLiteral("w/x.log"), bytes);
            return OpenWritten();
        }
        // Opens the log already at w/x.log and returns once the window is exposed, with the text
        // focused. Reading may still be going on then, so a caller that needs the whole log waits
        // with WaitUntilRead.
        TLogForm* OpenWritten() {
            w->MenuItemLog->trigger();
            TLogForm* viewer = w->LogForm;
            if (viewer == nullptr || !QTest::qWaitForWindowExposed(viewer)) {
                qFatal("no viewer shown");
            }
            viewer->activateWindow();
            ViewerText(viewer)->setFocus();
            return viewer;
        }

        // The order of these members matters. The folder and the source exist before the program
        // starts, and w is looked up after program has created the main form. They are destroyed
        // in reverse, so the program ends before src goes.
        SourceFolder src;
        QString source = src.Make(QStringLiteral("w/x.tex"));
        QString log;
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(2);
    };

    static constexpr const char* FiveLines = "first line\nsecond\n\nfourth line here\nlast";

private slots:
    // Lines and columns count from 0, and the position expected is the caret's, not the anchor's.
    // A selection made backwards therefore ends with the caret at its start.
    void keysMoveTheCaretAndSelect_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("selected");
        QTest::newRow("right across a line end") << "End Right" << 1 << 0 << "";
        QTest::newRow("left across a line start") << "Down Left" << 0 << 10 << "";
        QTest::newRow("left at the start stays") << "Left Shift+Left" << 0 << 0 << "";
        QTest::newRow("shift+end") << "Shift+End" << 0 << 10 << "first line";
        QTest::newRow("shift+down") << "Shift+Down" << 1 << 0 << "first line\n";
        QTest::newRow("shift+right over a line end")
            << "End Shift+Right Shift+Right" << 1 << 1 << "\ns";
        QTest::newRow("up and down keep the column")
            << "Ctrl+End Left Up Up Up Down Down Down" << 4 << 3 << "";
        QTest::newRow("ctrl+end") << "Ctrl+End" << 4 << 4 << "";
        QTest::newRow("ctrl+home") << "Ctrl+End Ctrl+Home" << 0 << 0 << "";
        QTest::newRow("ctrl+shift+end selects everything")
            << "Ctrl+Shift+End" << 4 << 4 << FiveLines;
        QTest::newRow("ctrl+shift+home from the end")
            << "Down Down Down Right Ctrl+Shift+Home" << 0 << 0 << "first line\nsecond\n\nf";
        QTest::newRow("ctrl+a") << "Ctrl+A" << 4 << 4 << FiveLines;
        // Ctrl+A leaves the caret at the very end, where Right has nowhere to go; the selection
        // must end all the same.
        QTest::newRow("a move ends the selection") << "Ctrl+A Right" << 4 << 4 << "";
    }

    void keysMoveTheCaretAndSelect() {
        QFETCH(QString, keys);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, selected);
        Setup s;
        TLogForm* viewer = s.Open(FiveLines);
        QVERIFY(WaitUntilRead(viewer));
        // A known text in the clipboard shows that Ctrl+C with nothing selected leaves the
        // clipboard alone instead of emptying it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        Press(ViewerText(viewer), keys + QStringLiteral(" Ctrl+C"));
        QCOMPARE(ViewerText(viewer)->Caret().line, std::uint64_t(line));
        QCOMPARE(ViewerText(viewer)->Caret().column, column);
        QCOMPARE(ViewerText(viewer)->SelectedText(), selected);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 selected.isEmpty() ? QStringLiteral("before") : selected);
        QVERIFY(ViewerStatusBar(viewer)->currentMessage().isEmpty());
    }

    void aHugeSelectionCopiesItsBeginning() {
        Setup s;
        const QByteArray line = QByteArray(3999, 'x') + '\n';
        // Each line is 4,000 bytes with its line end. The division rounds down by less than one
        // line, so ten more lines make the log longer than LongestCopy by over 36,000 characters.
        TLogForm* viewer = s.Open(line.repeated(TLogView::LongestCopy / 4000 + 10));
        QVERIFY(WaitUntilRead(viewer));
        Press(ViewerText(viewer), QStringLiteral("Ctrl+A Ctrl+C"));
        const QString copied = QGuiApplication::clipboard()->text();
        // The copy is cut to exactly the limit, and the status bar says so; the user would
        // otherwise take it for the whole log.
        QCOMPARE(copied.size(), TLogView::LongestCopy);
        QVERIFY(copied.startsWith(QString(3999, u'x') + u'\n'));
        QVERIFY(
            ViewerStatusBar(viewer)->currentMessage().contains(QStringLiteral("コピーしました")));

        // A copy that fits says nothing.
        Press(ViewerText(viewer), QStringLiteral("Ctrl+Home Shift+Right Shift+Right Ctrl+C"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xx"));
        // The message about the cut copy must go with the next copy, or it would seem to speak of
        // the two characters just copied.
        QVERIFY(ViewerStatusBar(viewer)->currentMessage().isEmpty());
    }

    void pagesMoveByTheScreen() {
        Setup s;
        QByteArray text;
        for (int i = 0; i < 200; ++i) {
            text += "line " + QByteArray::number(i) + "\n";
        }
        TLogForm* viewer = s.Open(text);
        QVERIFY(WaitUntilRead(viewer));
        TLogView* view = ViewerText(viewer);
        const int rows = VisibleRows(view);
        // A page is one row less than the view shows. With a single row it would be no move at
        // all, and the checks below would prove nothing.
        QVERIFY(rows >= 2);

        Press(view, QStringLiteral("PgDown"));
        QCOMPARE(view->Caret().line, std::uint64_t(rows - 1));
        QCOMPARE(view->TopLine(), std::uint64_t(rows - 1));
        QCOMPARE(view->verticalScrollBar()->value(), rows - 1);
        Press(view, QStringLiteral("Shift+PgDown"));
        // The selection spans the second page, so it holds one line end for each row moved, 19
        // with 20 rows.
        QCOMPARE(view->SelectedText().count(u'\n'), rows - 1);
        // Two pages down were made, the second with Shift, so two pages up lead back to the start.
        Press(view, QStringLiteral("PgUp PgUp"));
        QCOMPARE(view->Caret(), TLogView::Position{});
        QCOMPARE(view->TopLine(), std::uint64_t(0));

        // The end: the last line (empty, after the last line end) on the last row.
        Press(view, QStringLiteral("Ctrl+End"));
        QCOMPARE(view->Caret().line, std::uint64_t(200));
        QCOMPARE(view->TopLine(), std::uint64_t(200 - (rows - 1)));
        // The bar counts in lines and reaches to the last line itself, not to the last top line
        // that would still fill the view.
        QCOMPARE(view->verticalScrollBar()->maximum(), 200);

        // The scroll bar moves the view, not the caret.
        view->verticalScrollBar()->setValue(17);
        QCOMPARE(view->TopLine(), std::uint64_t(17));
        QCOMPARE(view->Caret().line, std::uint64_t(200));
    }

    void theMouseSelects() {
        Setup s;
        // The empty line gets a text here so that a click at its left edge has a character to
        // stand before. The lines are then "first line", "second", "third", "fourth line here" and
        // "last".
        TLogForm* viewer = s.Open(QByteArray(FiveLines).replace("\n\n", "\nthird\n"));
        QVERIFY(WaitUntilRead(viewer));
        TLogView* view = ViewerText(viewer);
        const int row = view->fontMetrics().lineSpacing();
        QWidget* area = view->viewport();

        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, row / 2));
        // The pointer is far to the right of "second", so the caret goes to that line's end and
        // does not take in the line end.
        QTest::mouseMove(area, QPoint(area->width() - 2, row + row / 2));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() - 2, row + row / 2));
        QCOMPARE(view->SelectedText(), QStringLiteral("first line\nsecond"));

        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(1, 2 * row + row / 2));
        QCOMPARE(view->SelectedText(), QStringLiteral("first line\nsecond\n"));
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(1, 3 * row + row / 2));
        QCOMPARE(view->Caret(), (TLogView::Position{3, 0}));
        QVERIFY(view->SelectedText().isEmpty());
    }

    void longLinesWrapAtTheWidth() {
        Setup s;
        // 850 characters in one line, with a space after each word where it can be broken.
        QByteArray words;
        for (int i = 0; i < 120; ++i) {
            words += "word" + QByteArray::number(i) + ' ';
        }
        TLogForm* viewer = s.Open(words + "\nshort");
        QVERIFY(WaitUntilRead(viewer));
        TLogView* view = ViewerText(viewer);
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        const int narrow = view->RowsOfLine(0);
        // More than five rows at first, so that twice the width surely needs fewer; a line of one
        // or two rows might not show the difference.
        QVERIFY2(narrow > 5, qPrintable(QString::number(narrow)));
        QCOMPARE(view->RowsOfLine(1), 1);
        viewer->resize(viewer->width() * 2, viewer->height());
        // The resize reaches the view through the event loop, so the new row count is waited for.
        QTRY_VERIFY(view->RowsOfLine(0) < narrow);

        // Down walks the wrapped rows of the line before it reaches the next line.
        Press(view, QStringLiteral("Down"));
        QCOMPARE(view->Caret().line, std::uint64_t(0));
        QVERIFY(view->Caret().column > 0);
    }

    void aTexLogOpensAtItsFirstErrorAndF8WalksItsStops() {
        Setup s;
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("failing.log")));
        QVERIFY(WaitUntilRead(viewer));
        LogDocument* document = viewer->ShownDocument();
        TLogView* view = ViewerText(viewer);
        QCOMPARE(ViewerStatusBar(viewer)->currentMessage(),
                 QStringLiteral("エラー 2　警告 3　ボックス 1"));
        QVERIFY(document->FirstError().has_value());
        // The error is put on the top row, so that the lines explaining it are in view below.
        QCOMPARE(view->TopLine(), *document->FirstError());
        QCOMPARE(CaretLine(viewer), QStringLiteral("! Undefined control sequence."));
        QCOMPARE(document->LineKind(view->Caret().line), TexLineKind::Error);
        QCOMPARE(document->LineKind(view->Caret().line + 1), TexLineKind::ErrorContext);

        // The log has five stops: a warning about a reference, two errors of the same text, and
        // two more warnings. The viewer opens at the second stop, the first error, so the first F8
        // goes to the other error though the text looks unchanged.
        QStringList forward;
        for (int i = 0; i < 4; ++i) {
            Press(view, QStringLiteral("F8"));
            forward << CaretLine(viewer).left(30);
            QCOMPARE(view->TopLine(), view->Caret().line);
        }
        // Past the last stop the caret stays.
        QCOMPARE(forward,
                 (QStringList{"! Undefined control sequence.", "LaTeX Warning: Citation `missi",
                              "LaTeX Warning: There were unde", "LaTeX Warning: There were unde"}));
        QStringList backward;
        for (int i = 0; i < 4; ++i) {
            Press(view, QStringLiteral("Shift+F8"));
            backward << CaretLine(viewer).left(30);
        }
        // Back from the last stop: the citation, the second error, the first error, then the
        // warning before it, which the viewer had passed over when it opened.
        QCOMPARE(backward,
                 (QStringList{"LaTeX Warning: Citation `missi", "! Undefined control sequence.",
                              "! Undefined control sequence.", "LaTeX Warning: Reference `nowh"}));
        QCOMPARE(document->LineKind(view->Caret().line), TexLineKind::Warning);
    }

    // The list names each error, warning and box with its file and line; choosing one shows it,
    // and each kind can be hidden. Ctrl+F8 walks the boxes.
    void theEntryListShowsEachPlace() {
        Setup s;
        // The fixture has three errors and two warnings but no box, so a line about one is added
        // as the sixth entry.
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("tools/wrapped.log")) +
                                  "Overfull \\hbox (1.5pt too wide) in paragraph at lines 3--4\n");
        QVERIFY(WaitUntilRead(viewer));
        QTreeWidget* tree = ViewerEntryTree(viewer);
        // The entries are there before the list is opened; F4 shows what has been gathered
        // already. They are waited for, since they may come after the reading ends.
        QTRY_COMPARE(tree->topLevelItemCount(), 6);
        QVERIFY(!viewer->EntryListOpen());
        Press(ViewerText(viewer), QStringLiteral("F4"));
        QVERIFY(viewer->EntryListOpen());
        QVERIFY(tree->height() > 0);
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            // Joins the four columns as kind, file, line and message. Of the path just the file
            // name is kept, and a column without a value leaves nothing between its bars.
            rows << item->text(0) + u'|' + item->text(1).section(u'/', -1) + u'|' + item->text(2) +
                        u'|' + item->text(3).left(20);
        }
        QCOMPARE(rows, (QStringList{
                           "警告||3|LaTeX Warning: Refer",
                           "エラー|table----------------end.tex|1|Undefined control se",
                           "エラー|figure--------------end.tex|12|Undefined control se",
                           "エラー|the-whole-chapter----------------end.tex|1|Undefined control se",
                           "警告|||LaTeX Warning: There",
                           "ボックス||3|Overfull \\hbox (1.5p",
                       }));

        tree->setCurrentItem(tree->topLevelItem(2));
        QVERIFY(CaretLine(viewer).startsWith(QStringLiteral("./chapters/")));
        QVERIFY(CaretLine(viewer).endsWith(QStringLiteral("end.tex:1")));
        // Choosing an entry counts as a move by the user, as a key in the text does.
        QVERIFY(ViewerText(viewer)->UserMoved());

        QTest::mouseClick(ViewerErrorKind(viewer), Qt::LeftButton);
        QVERIFY(!ViewerErrorKind(viewer)->isChecked());
        int shown = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            shown += tree->topLevelItem(i)->isHidden() ? 0 : 1;
        }
        // Of the six entries the three errors are hidden; the two warnings and the box remain.
        QCOMPARE(shown, 3);

        Press(ViewerText(viewer), QStringLiteral("Ctrl+Home Ctrl+F8"));
        QVERIFY(CaretLine(viewer).startsWith(QStringLiteral("Overfull")));
        // There is one box, so going back from it finds no other and the caret stays.
        Press(ViewerText(viewer), QStringLiteral("Ctrl+Shift+F8"));
        QVERIFY(CaretLine(viewer).startsWith(QStringLiteral("Overfull")));
        // F8 without Ctrl walks the errors and warnings from wherever the caret is; the nearest
        // one before the box is the last warning.
        Press(ViewerText(viewer), QStringLiteral("Shift+F8"));
        QCOMPARE(CaretLine(viewer),
                 QStringLiteral("LaTeX Warning: There were undefined references."));
    }

    // Enter on the first error (or, in a log without one, the first stop) of logs the real tools
    // wrote opens the file it names at its line in the user's editor, started without a shell.
    void enterOpensTheSourceAtItsLine_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("line");
        const QString chapters = QStringLiteral("chapters/03-experimental-results-and-discussion/");
        const QString japanese =
            QStringLiteral("chapters/実験結果/表計算ソフトによる詳細な分析と考察の結果.tex");
        // The line of output ends with the file name, and the colon with the line number begins
        // the next. Both must be joined before the place can be read.
        QTest::newRow("path broken at the colon")
            << "wrapped.log" << chapters + "table----------------end.tex" << 1;
        QTest::newRow("upLaTeX") << "uplatex.log" << japanese << 1;
        // The log has the file's name in EUC-JP bytes while the file on disk has it in UTF-8; the
        // name must be decoded before the file is found.
        QTest::newRow("pLaTeX, the name in EUC-JP") << "platex-japanese.log" << japanese << 1;
        QTest::newRow("pBibTeX") << "pbibtex.blg"
                                 << "refs.bib" << 10;
        QTest::newRow("makeindex") << "makeindex.ilg"
                                   << "index.idx" << 5;
        QTest::newRow("mendex warning") << "mendex.ilg"
                                        << "index.idx" << 5;
    }

    void enterOpensTheSourceAtItsLine() {
        QFETCH(QString, fixture);
        QFETCH(QString, source);
        QFETCH(int, line);
        Setup s;
        // %L stands for the line and %F for the file. The quotes keep the path one argument and
        // are not passed on, as the arguments expected below show.
        SetEditor(*IniFile, QStringLiteral("my-editor --at %L \"%F\""));
        // The source must exist, since a missing file is told instead of opened. It lies relative
        // to w, the log's own folder.
        const QString file = s.src.Make(QStringLiteral("w/") + source);
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("tools/") + fixture));
        QVERIFY(WaitUntilRead(viewer));
        // Where the log has an error, the caret is on it already. Otherwise F8 from the top leads
        // to the first stop.
        if (!viewer->ShownDocument()->FirstError()) {
            Press(ViewerText(viewer), QStringLiteral("Ctrl+Home F8"));
        }
        RecordingLauncher& launcher = s.program.platform.launcher;
        // Setup has run the source, which the launcher recorded too; without clearing, that launch
        // would be counted as the editor's.
        launcher.requests.clear();
        Press(ViewerText(viewer), QStringLiteral("Return"));
        QCOMPARE(launcher.requests.size(), std::size_t{1});
        QCOMPARE(Launch(launcher.requests.front()),
                 (QStringList{"my-editor", "--at", QString::number(line), file,
                              "in " + file.left(file.lastIndexOf(u'/'))}));

        // The list's entry does the same.
        Press(ViewerText(viewer), QStringLiteral("F4"));
        QTreeWidget* tree = ViewerEntryTree(viewer);
        QTRY_VERIFY(tree->topLevelItemCount() > 0);
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0));
        Press(tree, QStringLiteral("Return"));
        // Just the count is compared, because the list's first entry need not be the place opened
        // above: in wrapped.log it is a warning, while the caret was on an error.
        QCOMPARE(launcher.requests.size(), std::size_t{2});
        SetEditor(*IniFile, QString());
    }

    // With no editor set, the desktop's default application for the file's type gets the line in
    // its own form; a file that is not there is told.
    void theDesktopsEditorOpensTheSource() {
        Setup s;
        QTemporaryDir desktop;
        const QByteArray saved[] = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME")};
        // Both variables point into a temporary folder, so the result does not depend on the
        // applications installed or chosen on the machine running the test.
        qputenv("XDG_CONFIG_HOME", desktop.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", desktop.filePath(QStringLiteral("data")).toUtf8());
        const auto write = [&](const QString& relative, const QByteArray& text) {
            // Makes the folder part of the path first, everything before the last slash, as
            // opening a file for writing does not create its folders.
            QDir().mkpath(desktop.filePath(relative).section(u'/', 0, -2));
            QFile out(desktop.filePath(relative));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        };
        // The first file names the default application for TeX sources, the second says how it is
        // started. The lookup must go through both to arrive at the command.
        write(QStringLiteral("config/mimeapps.list"),
              "[Default Applications]\ntext/x-tex=org.kde.kate.desktop\n");
        write(QStringLiteral("data/applications/org.kde.kate.desktop"),
              "[Desktop Entry]\nName=Kate\nExec=kate -b %U\n");
        const QString file = s.src.Make(QStringLiteral("w/x.tex"));
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("failing.log")));
        QVERIFY(WaitUntilRead(viewer));
        RecordingLauncher& launcher = s.program.platform.launcher;
        launcher.requests.clear();
        Press(ViewerText(viewer), QStringLiteral("Return"));
        // Put back before the comparisons, which leave the function when they fail. A variable
        // that was unset comes back empty, which the XDG rules treat alike.
        qputenv("XDG_CONFIG_HOME", saved[0]);
        qputenv("XDG_DATA_HOME", saved[1]);
        QCOMPARE(launcher.requests.size(), std::size_t{1});
        QCOMPARE(Launch(launcher.requests.front()),
                 (QStringList{"kate", "-b", "--line", "7", file,
                              "in " + file.left(file.lastIndexOf(u'/'))}));

        QFile::remove(file);
        Press(ViewerText(viewer), QStringLiteral("Return"));
        // The count is still 1: for the missing file no editor is started, and the message names
        // its full path.
        QCOMPARE(launcher.requests.size(), std::size_t{1});
        QCOMPARE(s.program.platform.messages.errorMessages.last(),
                 QStringLiteral("ファイル\"") + file + QStringLiteral("\"がみつかりません."));
    }

    // Ctrl+F finds Japanese in a log of any encoding; F3 and Shift+F3 go on and back, and what is
    // not found is told.
    void searchFindsJapaneseInEveryEncoding_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("EUC-JP") << "euc-jp.log";
        QTest::newRow("Shift-JIS") << "shift-jis.log";
        QTest::newRow("ISO-2022-JP") << "iso-2022-jp.log";
    }

    void searchFindsJapaneseInEveryEncoding() {
        QFETCH(QString, fixture);
        Setup s;
        TLogForm* viewer = s.Open(Fixture(fixture));
        QVERIFY(WaitUntilRead(viewer));
        TLogView* view = ViewerText(viewer);
        Press(view, QStringLiteral("Ctrl+Home Ctrl+F"));
        QVERIFY(ViewerFindEdit(viewer)->isVisible());
        // Japanese is typed through an input method, which hands over the finished text.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("表計算"));
        QApplication::sendEvent(ViewerFindEdit(viewer), &typed);
        QCOMPARE(ViewerFindEdit(viewer)->text(), QStringLiteral("表計算"));
        QTest::keyClick(ViewerFindEdit(viewer), Qt::Key_Return);
        QCOMPARE(view->SelectedText(), QStringLiteral("表計算"));
        QCOMPARE(view->Caret().line, std::uint64_t(1));
        Press(view, QStringLiteral("F3"));
        QCOMPARE(view->Caret().line, std::uint64_t(8));
        QCOMPARE(view->SelectedText(), QStringLiteral("表計算"));
        // The search does not begin again at the top: with no further match the caret and
        // selection stay where they are.
        Press(view, QStringLiteral("F3"));
        QCOMPARE(view->Caret().line, std::uint64_t(8));
        // The message follows the log's counts after a full-width space, so the last part is
        // compared.
        QCOMPARE(ViewerStatusBar(viewer)->currentMessage().section(QStringLiteral("　"), -1),
                 QStringLiteral("「表計算」は見つかりません"));
        Press(view, QStringLiteral("Shift+F3"));
        QCOMPARE(view->Anchor().line, std::uint64_t(1));
        QCOMPARE(view->SelectedText(), QStringLiteral("表計算"));
        QVERIFY(
            !ViewerStatusBar(viewer)->currentMessage().contains(QStringLiteral("見つかりません")));
        QTest::keyClick(ViewerFindEdit(viewer), Qt::Key_Escape);
        QVERIFY(!ViewerFindEdit(viewer)->isVisible());
    }

    // The context menu holds the viewer's actions; the one chosen is done.
    void theContextMenuOffersTheViewersActions() {
        Setup s;
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("failing.log")));
        QVERIFY(WaitUntilRead(viewer));
        QStringList texts;
        // The menu runs its own event loop inside the sendEvent below, which does not return while
        // the menu is up. The timer is set beforehand so that it fires in that loop; if no menu
        // came up, texts stays empty and the comparison fails.
        QTimer::singleShot(0, viewer, [&texts] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    // Marks a disabled action with " -". Copy is expected to be one, as nothing is
                    // selected yet.
                    texts << action->text() + (action->isEnabled() ? "" : " -");
                }
            }
            // Triggers the second action, which selects everything, as the anchor and caret show
            // afterwards. Triggering does not close the menu, so that is done next to let
            // sendEvent return.
            menu->actions().at(1)->trigger();
            menu->close();
        });
        QWidget* area = ViewerText(viewer)->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                area->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(area, &click);
        QCOMPARE(texts,
                 (QStringList{"コピー(&C) -", "すべて選択(&A)", "検索(&F)...", "次を検索(&N)",
                              "この行のソースを開く(&O)", "エラー一覧(&L)", "読み直す(&R)"}));
        QCOMPARE(ViewerText(viewer)->Anchor(), TLogView::Position{});
        QCOMPARE(ViewerText(viewer)->Caret().line, viewer->ShownDocument()->LineCount() - 1);
    }

    // A closed viewer is never shown again and no longer reads its file, not even for a change
    // seen while it was open.
    void aClosedViewerNoLongerFollowsItsFile() {
        Setup s;
        TLogForm* viewer = s.Open(FiveLines);
        QVERIFY(WaitUntilRead(viewer));
        LogDocument* document = viewer->ShownDocument();
        auto* reload = viewer->findChild<QTimer*>(QStringLiteral("ReloadTimer"));
        QVERIFY(reload != nullptr);
        Rewrite(s.log, "another text\n");
        // An active timer means the change has been seen but not yet read. The viewer is closed at
        // just that moment.
        QTRY_VERIFY(reload->isActive());
        viewer->close();
        QSignalSpy fired(reload, &QTimer::timeout);
        // The timer must really fire after the close; a comparison made earlier would hold simply
        // because nothing had happened yet.
        QVERIFY(fired.wait());
        QCOMPARE(viewer->ShownDocument(), document);
    }

    // A read that fails (a disk's EIO; here a folder's EISDIR) is said, not taken for the end.
    void aReadErrorIsShownInTheStatusBar() {
        Setup s;
        TLogForm* viewer = s.Open(FiveLines);
        QVERIFY(WaitUntilRead(viewer));
        const QString folder = QFileInfo(s.log).absolutePath();
        // A folder can be opened for reading, but read() on it fails with EISDIR, which makes a
        // dependable read error without a broken disk.
        UniqueDescriptor fd(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(fd.get() >= 0);
        // The descriptor moves into the LogFile, which owns it from here on. Show is called
        // directly, as the menu item would open the log itself.
        viewer->Show(folder, std::make_shared<const LogFile>(std::move(fd)));
        QTRY_COMPARE(ViewerStatusBar(viewer)->currentMessage(),
                     QStringLiteral("ファイルを最後まで読めませんでした (Is a directory)"));
        QCOMPARE(viewer->ShownDocument()->ReadError(), EISDIR);
        // A failed read must also end the indexing, or the viewer would go on saying that it is
        // reading.
        QVERIFY(!viewer->ShownDocument()->IsIndexing());
    }

    void aTexLogWithoutErrorsOpensAtItsEnd() {
        Setup s;
        QByteArray log = "This is pdfTeX, Version 3.141592653-2.6-1.40.24 (TeX Live 2022)\n";
        for (int i = 0; i < 100; ++i) {
            log += "(/usr/share/texlive/file" + QByteArray::number(i) + ".sty)\n";
        }
        log += "Overfull \\hbox (1.5pt too wide) in paragraph at lines 3--4\n";
        log += "Output written on x.pdf (1 page, 12345 bytes).\n";
        TLogForm* viewer = s.Open(log);
        QVERIFY(WaitUntilRead(viewer));
        TLogView* view = ViewerText(viewer);
        QCOMPARE(ViewerStatusBar(viewer)->currentMessage(),
                 QStringLiteral("エラー 0　警告 0　ボックス 1"));
        QCOMPARE(view->Caret().line, std::uint64_t(103));
        QCOMPARE(view->TopLine(), std::uint64_t(103 - (VisibleRows(view) - 1)));
        QCOMPARE(viewer->ShownDocument()->LineText(102),
                 QStringLiteral("Output written on x.pdf (1 page, 12345 bytes)."));
        QCOMPARE(viewer->ShownDocument()->LineKind(101), TexLineKind::Box);

        // Until the user moves, the end stays in view when the window's size changes.
        const int rows = VisibleRows(view);
        viewer->resize(viewer->width(), viewer->height() + 3 * view->fontMetrics().lineSpacing());
        // Once the taller window shows more rows, the top line must go down by as many for the end
        // to stay on the last row.
        QTRY_VERIFY(VisibleRows(view) > rows);
        QCOMPARE(view->TopLine(), std::uint64_t(103 - (VisibleRows(view) - 1)));
    }

    void anotherFileIsShownAsItIs() {
        {
            // This block ends the first program before the second Setup is built.
            Setup s;
            TLogForm* viewer =
                s.Open("make: entering\nLaTeX Warning: quoted by make\n! not TeX's\ndone\n");
            QVERIFY(WaitUntilRead(viewer));
            // "! " makes it a TeX log: the first error is TeX's error line.
            QVERIFY(viewer->ShownDocument()->IsTexLog());
        }
        // One running program at a time: the first ends before the second starts.
        Setup plain;
        // The same text without the line that begins with "! ". The warning alone does not make it
        // a TeX log, so it is neither counted nor coloured as one.
        TLogForm* other = plain.Open("make: entering\nLaTeX Warning: quoted by make\ndone\n");
        QVERIFY(WaitUntilRead(other));
        QVERIFY(!other->ShownDocument()->IsTexLog());
        QVERIFY(ViewerStatusBar(other)->currentMessage().isEmpty());
        QCOMPARE(other->ShownDocument()->LineKind(1), TexLineKind::Plain);
        Press(ViewerText(other), QStringLiteral("F8"));
        // The file has no stops, so F8 leaves the caret where the viewer opened, at the very
        // start.
        QCOMPARE(ViewerText(other)->Caret(), TLogView::Position{});
        QCOMPARE(ViewerText(other)->TopLine(), std::uint64_t(0));
    }

    void japaneseLogsAreShownRight_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("EUC-JP") << "euc-jp.log";
        QTest::newRow("Shift-JIS") << "shift-jis.log";
        QTest::newRow("ISO-2022-JP") << "iso-2022-jp.log";
        QTest::newRow("UTF-8 with EUC-JP file names") << "mixed-utf8-euc-jp.log";
    }

    void japaneseLogsAreShownRight() {
        QFETCH(QString, fixture);
        Setup s;
        TLogForm* viewer = s.Open(Fixture(fixture));
        // All the logs are compared with one UTF-8 text, so the encodings must decode to the same
        // characters.
        QStringList expected =
            QString::fromUtf8(Fixture(QStringLiteral("japanese.txt"))).split(u'\n');
        // The mixed log differs from the others in its third line, index 2, where the file name
        // appears.
        if (fixture.startsWith(QStringLiteral("mixed"))) {
            expected[2] = QStringLiteral("./表計算ソフトの論文.tex:6: Undefined control sequence.");
        }
        QCOMPARE(ShownText(viewer), expected.join(u'\n'));
        QCOMPARE(ViewerStatusBar(viewer)->currentMessage(),
                 QStringLiteral("エラー 1　警告 1　ボックス 1"));
    }

    // A run from elsewhere rewrites the log while its viewer stays open: the viewer reads it
    // again and opens at its new first error.
    void aLogRewrittenWhileShownIsReadAgain() {
        Setup s;
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("failing.log")));
        QVERIFY(WaitUntilRead(viewer));
        QCOMPARE(CaretLine(viewer), QStringLiteral("! Undefined control sequence."));
        // The pointer becomes null when the old document is destroyed. Waiting for that first
        // keeps WaitUntilRead from being satisfied by the old document, which was read long ago.
        const QPointer<LogDocument> before = viewer->ShownDocument();
        Rewrite(s.log, Fixture(QStringLiteral("tools/wrapped.log")));

        QTRY_VERIFY(before.isNull());
        QVERIFY(WaitUntilRead(viewer));
        QTRY_COMPARE(ViewerStatusBar(viewer)->currentMessage(),
                     QStringLiteral("エラー 3　警告 2　ボックス 0　読み直しました"));
        QVERIFY(CaretLine(viewer).startsWith(
            QStringLiteral("./chapters/03-experimental-results-and-discussion/table")));
        QCOMPARE(ViewerText(viewer)->TopLine(), ViewerText(viewer)->Caret().line);
        // TeX broke this error's line after the file name, so the line below the caret belongs to
        // the error too and has the same kind, not that of its context.
        QCOMPARE(viewer->ShownDocument()->LineKind(ViewerText(viewer)->Caret().line + 1),
                 TexLineKind::Error);
        QCOMPARE(ShownText(viewer),
                 QString::fromUtf8(Fixture(QStringLiteral("tools/wrapped.log"))));
        // The whole status shows in the window's width.
        const QFontMetrics metrics(ViewerStatusBar(viewer)->font());
        QVERIFY(metrics.horizontalAdvance(ViewerStatusBar(viewer)->currentMessage()) <
                ViewerStatusBar(viewer)->width());
    }

    // A log that grows while shown (a run writing it) is read again; where the user moved, the
    // place and the selection stay.
    void aLogThatGrowsKeepsTheUsersPlace() {
        Setup s;
        QByteArray log = "This is pdfTeX, Version 3.141592653\n";
        for (int i = 0; i < 50; ++i) {
            log += "line " + QByteArray::number(i) + "\n";
        }
        TLogForm* viewer = s.Open(log);
        QVERIFY(WaitUntilRead(viewer));
        Press(ViewerText(viewer), QStringLiteral("Ctrl+Home Down Down Down Shift+Down"));
        const TLogView::Position caret = ViewerText(viewer)->Caret();
        const QString selected = ViewerText(viewer)->SelectedText();
        QCOMPARE(selected, QStringLiteral("line 2\n"));
        const QPointer<LogDocument> before = viewer->ShownDocument();
        // The old text stays as the beginning and an error is added. For a user who had not moved,
        // the view would open at that error; here it must not.
        Rewrite(s.log, log + "! A new error.\nl.3 x\n");

        QTRY_VERIFY(before.isNull());
        QVERIFY(WaitUntilRead(viewer));
        QTRY_VERIFY(
            ViewerStatusBar(viewer)->currentMessage().startsWith(QStringLiteral("エラー 1")));
        QCOMPARE(ViewerText(viewer)->Caret(), caret);
        QCOMPARE(ViewerText(viewer)->SelectedText(), selected);
    }

    void f5ReadsTheLogAgain() {
        Setup s;
        TLogForm* viewer = s.Open(FiveLines);
        QVERIFY(WaitUntilRead(viewer));
        const QPointer<LogDocument> before = viewer->ShownDocument();
        Press(ViewerText(viewer), QStringLiteral("F5"));
        // Checked without waiting: F5 replaces the document while the key is handled, unlike a
        // change of the file, which goes through a timer.
        QVERIFY(before.isNull());
        QVERIFY(WaitUntilRead(viewer));
        QCOMPARE(ShownText(viewer), QString::fromLatin1(FiveLines));
        // These lines are no TeX log, so the message stands alone, without counts before it.
        QCOMPARE(ViewerStatusBar(viewer)->currentMessage(), QStringLiteral("読み直しました"));
    }

    // Larger than the part of a log kept in memory: what is not kept can no longer be read, until
    // the file is read again.
    void aLargeLogCutWhileShownIsReadAgain() {
        Setup s;
        QByteArray log = Fixture(QStringLiteral("failing.log"));
        const QByteArray line = "a line of a long log, long enough to fill megabytes quickly\n";
        // 209,715 lines of 60 bytes, just under 12 MiB. The count is worked out from the line's
        // length, so the size stays about the same if the text is changed.
        log += line.repeated(qsizetype{12} * 1024 * 1024 / line.size());
        log += "! The last error.\n";
        TLogForm* viewer = s.Open(log);
        QVERIFY(WaitUntilRead(viewer));
        QCOMPARE(CaretLine(viewer), QStringLiteral("! Undefined control sequence."));
        // Leaves 10 bytes of the 12 MiB. The viewer must notice and show the new text rather than
        // a mix of it and the parts it had kept.
        Rewrite(s.log, "rewritten\n");

        QTRY_COMPARE(ShownText(viewer), QStringLiteral("rewritten\n"));
        QCOMPARE(ViewerStatusBar(viewer)->currentMessage(), QStringLiteral("読み直しました"));
    }

    void aLargeLogIsShownWhileItIsRead() {
        Setup s;
        s.log = MakeHugeSparseFile(s.src.Path() + QStringLiteral("w/x.log"));
        // Returns without waiting for the end, which in a file of this size would not come within
        // the test's time.
        TLogForm* viewer = s.OpenWritten();
        TLogView* view = ViewerText(viewer);
        // A range in the scroll bar means that the first lines were found, while IsIndexing shows
        // that the reading still goes on.
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
        QVERIFY(viewer->ShownDocument()->IsIndexing());
        QVERIFY(
            ViewerStatusBar(viewer)->currentMessage().startsWith(QStringLiteral("読み込み中 ")));
        QVERIFY(ViewerStatusBar(viewer)->currentMessage().endsWith(QStringLiteral(" %")));
        // The scroll bar grows as lines are found; the keys work meanwhile.
        const int found = view->verticalScrollBar()->maximum();
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > found);
        Press(view, QStringLiteral("Ctrl+End"));
        // Ctrl+End goes to the last line found so far. More may have been found since the bar was
        // read, hence at least that line and not exactly it.
        QVERIFY(view->Caret().line >= std::uint64_t(found));
        // The file holds no line end, so its lines come from cutting after 4,096 characters. Each
        // zero byte is shown as U+2400, the symbol for NUL.
        QCOMPARE(CaretLine(viewer), QString(4096, QChar(0x2400)));

        // The next run discards the viewer without waiting for the file's end.
        const QPointer<TLogForm> discarded = viewer;
        s.w->MenuItemExecute->trigger();
        QVERIFY(discarded.isNull());
    }

    void aLargeLogCutWhileItIsReadStopsReading() {
        Setup s;
        s.log = MakeHugeSparseFile(s.src.Path() + QStringLiteral("w/x.log"));
        TLogForm* viewer = s.OpenWritten();
        QTRY_VERIFY(ViewerText(viewer)->verticalScrollBar()->maximum() > 0);
        const QPointer<LogDocument> before = viewer->ShownDocument();
        // The reader is still far from the end when the file shrinks to nothing. It must give the
        // old document up rather than go on to the length it had at first.
        QVERIFY(QFile::resize(s.log, 0));
        QTRY_VERIFY(before.isNull());
        QVERIFY(WaitUntilRead(viewer));
        // An empty file still has one line, an empty one, so the caret has a place to be.
        QCOMPARE(viewer->ShownDocument()->LineCount(), std::uint64_t(1));
        Press(ViewerText(viewer), QStringLiteral("Ctrl+End PgUp Ctrl+A Ctrl+C"));
        QCOMPARE(ViewerText(viewer)->Caret().line, std::uint64_t(0));
    }

    // Everything selected while a large log is read stays selected, growing with the lines found.
    void ctrlAWhileReadingIsNotUndone() {
        Setup s;
        QByteArray log = "! An error first.\n";
        // 2,097,152 lines of 21 bytes, about 44 MB, so that the reading takes long enough for a
        // key to be pressed meanwhile.
        log += QByteArray("a line of a long log\n").repeated(qsizetype{2} * 1024 * 1024);
        s.log = s.src.Make(QStringLiteral("w/x.log"), log);
        TLogForm* viewer = s.OpenWritten();
        TLogView* view = ViewerText(viewer);
        // Waits for the first lines and not for the end, so that Ctrl+A comes while more are still
        // being found.
        QTRY_VERIFY(viewer->ShownDocument()->LineCount() > 0);
        Press(view, QStringLiteral("Ctrl+A"));
        QVERIFY(WaitUntilRead(viewer));
        // The log begins with an error, where the viewer would put the caret by itself. The user's
        // selection must win over that, with its anchor still at the start.
        QCOMPARE(view->Anchor(), TLogView::Position{});
        // The caret is on the last line of the whole log, beyond the lines known when the keys
        // were pressed.
        QCOMPARE(view->Caret().line, viewer->ShownDocument()->LineCount() - 1);
        QVERIFY(view->UserMoved());
    }
};

QTEST_MAIN(LogViewerTest)
#include "test_log_viewer.moc"
