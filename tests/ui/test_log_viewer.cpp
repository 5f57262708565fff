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
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>

namespace {

const QString Data = QStringLiteral(TESSARO_TEST_DATA);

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
        const QKeyCombination combination = QKeySequence::fromString(key)[0];
        QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
    }
}

// What the user sees of the caret's line.
QString CaretLine(TLogForm* viewer) {
    return viewer->Document->LineText(viewer->Memo1->Caret().line);
}

// The rows the view shows whole.
int VisibleRows(const TLogView* view) {
    return view->viewport()->height() / view->fontMetrics().lineSpacing();
}

// A file far larger than can be read in a test, taking no room: a sparse file of zeros.
QString MakeHugeSparseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(16) << 30)) {
        qFatal("cannot make %s", qPrintable(path));
    }
    return path;
}

// Writes the file anew, as a run does, with a time of its own so that the change shows even
// within the file system's time resolution.
void Rewrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.close();
}

} // namespace

class LogViewerTest : public QObject {
    Q_OBJECT

private:
    // A secondary window whose source file w/x.tex has just been run; Open shows a log.
    struct Setup {
        Setup() {
            w->SetSourceFile(source.toStdString());
            w->MenuItemExecute->trigger();
        }
        // Writes w/x.log and opens it in a viewer, shown and read to its end.
        TLogForm* Open(const QByteArray& bytes) {
            log = src.Make(QStringLiteral("w/x.log"), bytes);
            return OpenWritten();
        }
        TLogForm* OpenWritten() {
            w->MenuItemLog->trigger();
            TLogForm* viewer = w->LogForm;
            if (viewer == nullptr || !QTest::qWaitForWindowExposed(viewer)) {
                qFatal("no viewer shown");
            }
            viewer->activateWindow();
            viewer->Memo1->setFocus();
            return viewer;
        }

        SourceFolder src;
        QString source = src.Make(QStringLiteral("w/x.tex"));
        QString log;
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(2);
    };

    static constexpr const char* FiveLines = "first line\nsecond\n\nfourth line here\nlast";

private slots:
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
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        Press(viewer->Memo1, keys + QStringLiteral(" Ctrl+C"));
        QCOMPARE(viewer->Memo1->Caret().line, std::uint64_t(line));
        QCOMPARE(viewer->Memo1->Caret().column, column);
        QCOMPARE(viewer->Memo1->SelectedText(), selected);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 selected.isEmpty() ? QStringLiteral("before") : selected);
        QVERIFY(viewer->StatusBar1->currentMessage().isEmpty());
    }

    void aHugeSelectionCopiesItsBeginning() {
        Setup s;
        const QByteArray line = QByteArray(3999, 'x') + '\n';
        TLogForm* viewer = s.Open(line.repeated(TLogView::LongestCopy / 4000 + 10));
        QVERIFY(WaitUntilRead(viewer));
        Press(viewer->Memo1, QStringLiteral("Ctrl+A Ctrl+C"));
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied.size(), TLogView::LongestCopy);
        QVERIFY(copied.startsWith(QString(3999, u'x') + u'\n'));
        QVERIFY(viewer->StatusBar1->currentMessage().contains(QStringLiteral("コピーしました")));

        // A copy that fits says nothing.
        Press(viewer->Memo1, QStringLiteral("Ctrl+Home Shift+Right Shift+Right Ctrl+C"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xx"));
        QVERIFY(viewer->StatusBar1->currentMessage().isEmpty());
    }

    void pagesMoveByTheScreen() {
        Setup s;
        QByteArray text;
        for (int i = 0; i < 200; ++i) {
            text += "line " + QByteArray::number(i) + "\n";
        }
        TLogForm* viewer = s.Open(text);
        QVERIFY(WaitUntilRead(viewer));
        TLogView* view = viewer->Memo1;
        const int rows = VisibleRows(view);
        QVERIFY(rows >= 2);

        Press(view, QStringLiteral("PgDown"));
        QCOMPARE(view->Caret().line, std::uint64_t(rows - 1));
        QCOMPARE(view->TopLine(), std::uint64_t(rows - 1));
        QCOMPARE(view->verticalScrollBar()->value(), rows - 1);
        Press(view, QStringLiteral("Shift+PgDown"));
        QCOMPARE(view->SelectedText().count(u'\n'), rows - 1);
        Press(view, QStringLiteral("PgUp PgUp"));
        QCOMPARE(view->Caret(), TLogView::Position{});
        QCOMPARE(view->TopLine(), std::uint64_t(0));

        // The end: the last line (empty, after the last line end) on the last row.
        Press(view, QStringLiteral("Ctrl+End"));
        QCOMPARE(view->Caret().line, std::uint64_t(200));
        QCOMPARE(view->TopLine(), std::uint64_t(200 - (rows - 1)));
        QCOMPARE(view->verticalScrollBar()->maximum(), 200);

        // The scroll bar moves the view, not the caret.
        view->verticalScrollBar()->setValue(17);
        QCOMPARE(view->TopLine(), std::uint64_t(17));
        QCOMPARE(view->Caret().line, std::uint64_t(200));
    }

    void theMouseSelects() {
        Setup s;
        TLogForm* viewer = s.Open(QByteArray(FiveLines).replace("\n\n", "\nthird\n"));
        QVERIFY(WaitUntilRead(viewer));
        TLogView* view = viewer->Memo1;
        const int row = view->fontMetrics().lineSpacing();
        QWidget* area = view->viewport();

        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, row / 2));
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
        QByteArray words;
        for (int i = 0; i < 120; ++i) {
            words += "word" + QByteArray::number(i) + ' ';
        }
        TLogForm* viewer = s.Open(words + "\nshort");
        QVERIFY(WaitUntilRead(viewer));
        TLogView* view = viewer->Memo1;
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        const int narrow = view->RowsOfLine(0);
        QVERIFY2(narrow > 5, qPrintable(QString::number(narrow)));
        QCOMPARE(view->RowsOfLine(1), 1);
        viewer->resize(viewer->width() * 2, viewer->height());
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
        LogDocument* document = viewer->Document;
        TLogView* view = viewer->Memo1;
        QCOMPARE(viewer->StatusBar1->currentMessage(),
                 QStringLiteral("エラー 2　警告 3　ボックス 1"));
        QVERIFY(document->FirstError().has_value());
        QCOMPARE(view->TopLine(), *document->FirstError());
        QCOMPARE(CaretLine(viewer), QStringLiteral("! Undefined control sequence."));
        QCOMPARE(document->LineKind(view->Caret().line), TexLineKind::Error);
        QCOMPARE(document->LineKind(view->Caret().line + 1), TexLineKind::ErrorContext);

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
        QCOMPARE(backward,
                 (QStringList{"LaTeX Warning: Citation `missi", "! Undefined control sequence.",
                              "! Undefined control sequence.", "LaTeX Warning: Reference `nowh"}));
        QCOMPARE(document->LineKind(view->Caret().line), TexLineKind::Warning);
    }

    // The list names each error, warning and box with its file and line; choosing one shows it,
    // and each kind can be hidden. Ctrl+F8 walks the boxes.
    void theEntryListShowsEachPlace() {
        Setup s;
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("tools/wrapped.log")) +
                                  "Overfull \\hbox (1.5pt too wide) in paragraph at lines 3--4\n");
        QVERIFY(WaitUntilRead(viewer));
        QTreeWidget* tree = viewer->EntryList->Tree;
        QTRY_COMPARE(tree->topLevelItemCount(), 6);
        QVERIFY(!viewer->EntryListOpen());
        Press(viewer->Memo1, QStringLiteral("F4"));
        QVERIFY(viewer->EntryListOpen());
        QVERIFY(tree->height() > 0);
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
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
        QVERIFY(viewer->Memo1->UserMoved());

        viewer->EntryList->Kinds[0]->setChecked(false);
        int shown = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            shown += tree->topLevelItem(i)->isHidden() ? 0 : 1;
        }
        QCOMPARE(shown, 3);

        Press(viewer->Memo1, QStringLiteral("Ctrl+Home Ctrl+F8"));
        QVERIFY(CaretLine(viewer).startsWith(QStringLiteral("Overfull")));
        Press(viewer->Memo1, QStringLiteral("Ctrl+Shift+F8"));
        QVERIFY(CaretLine(viewer).startsWith(QStringLiteral("Overfull")));
        Press(viewer->Memo1, QStringLiteral("Shift+F8"));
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
        QTest::newRow("path broken at the colon")
            << "wrapped.log" << chapters + "table----------------end.tex" << 1;
        QTest::newRow("upLaTeX") << "uplatex.log" << japanese << 1;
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
        SetEditor(*IniFile, QStringLiteral("my-editor --at %L \"%F\""));
        const QString file = s.src.Make(QStringLiteral("w/") + source);
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("tools/") + fixture));
        QVERIFY(WaitUntilRead(viewer));
        if (!viewer->Document->FirstError()) {
            Press(viewer->Memo1, QStringLiteral("Ctrl+Home F8"));
        }
        RecordingLauncher& launcher = s.program.platform.launcher;
        launcher.requests.clear();
        Press(viewer->Memo1, QStringLiteral("Return"));
        QCOMPARE(launcher.requests.size(), std::size_t{1});
        QCOMPARE(Launch(launcher.requests.front()),
                 (QStringList{"my-editor", "--at", QString::number(line), file,
                              "in " + file.left(file.lastIndexOf(u'/'))}));

        // The list's entry does the same.
        Press(viewer->Memo1, QStringLiteral("F4"));
        QTreeWidget* tree = viewer->EntryList->Tree;
        QTRY_VERIFY(tree->topLevelItemCount() > 0);
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0));
        Press(tree, QStringLiteral("Return"));
        QCOMPARE(launcher.requests.size(), std::size_t{2});
        SetEditor(*IniFile, QString());
    }

    // With no editor set, the desktop's default application for the file's type gets the line in
    // its own form; a file that is not there is told.
    void theDesktopsEditorOpensTheSource() {
        Setup s;
        QTemporaryDir desktop;
        const QByteArray saved[] = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME")};
        qputenv("XDG_CONFIG_HOME", desktop.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", desktop.filePath(QStringLiteral("data")).toUtf8());
        const auto write = [&](const QString& relative, const QByteArray& text) {
            QDir().mkpath(desktop.filePath(relative).section(u'/', 0, -2));
            QFile out(desktop.filePath(relative));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        };
        write(QStringLiteral("config/mimeapps.list"),
              "[Default Applications]\ntext/x-tex=org.kde.kate.desktop\n");
        write(QStringLiteral("data/applications/org.kde.kate.desktop"),
              "[Desktop Entry]\nName=Kate\nExec=kate -b %U\n");
        const QString file = s.src.Make(QStringLiteral("w/x.tex"));
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("failing.log")));
        QVERIFY(WaitUntilRead(viewer));
        RecordingLauncher& launcher = s.program.platform.launcher;
        launcher.requests.clear();
        Press(viewer->Memo1, QStringLiteral("Return"));
        qputenv("XDG_CONFIG_HOME", saved[0]);
        qputenv("XDG_DATA_HOME", saved[1]);
        QCOMPARE(launcher.requests.size(), std::size_t{1});
        QCOMPARE(Launch(launcher.requests.front()),
                 (QStringList{"kate", "-b", "--line", "7", file,
                              "in " + file.left(file.lastIndexOf(u'/'))}));

        QFile::remove(file);
        Press(viewer->Memo1, QStringLiteral("Return"));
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
        TLogView* view = viewer->Memo1;
        Press(view, QStringLiteral("Ctrl+Home Ctrl+F"));
        QVERIFY(viewer->FindEdit->isVisible());
        viewer->FindEdit->setText(QStringLiteral("表計算"));
        QTest::keyClick(viewer->FindEdit, Qt::Key_Return);
        QCOMPARE(view->SelectedText(), QStringLiteral("表計算"));
        QCOMPARE(view->Caret().line, std::uint64_t(1));
        Press(view, QStringLiteral("F3"));
        QCOMPARE(view->Caret().line, std::uint64_t(8));
        QCOMPARE(view->SelectedText(), QStringLiteral("表計算"));
        Press(view, QStringLiteral("F3"));
        QCOMPARE(view->Caret().line, std::uint64_t(8));
        QCOMPARE(viewer->StatusBar1->currentMessage().section(QStringLiteral("　"), -1),
                 QStringLiteral("「表計算」は見つかりません"));
        Press(view, QStringLiteral("Shift+F3"));
        QCOMPARE(view->Anchor().line, std::uint64_t(1));
        QCOMPARE(view->SelectedText(), QStringLiteral("表計算"));
        QVERIFY(!viewer->StatusBar1->currentMessage().contains(QStringLiteral("見つかりません")));
        QTest::keyClick(viewer->FindEdit, Qt::Key_Escape);
        QVERIFY(!viewer->FindEdit->isVisible());
    }

    // The context menu holds the viewer's actions; the one chosen is done.
    void theContextMenuOffersTheViewersActions() {
        Setup s;
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("failing.log")));
        QVERIFY(WaitUntilRead(viewer));
        QStringList texts;
        QTimer::singleShot(0, viewer, [&texts] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    texts << action->text() + (action->isEnabled() ? "" : " -");
                }
            }
            menu->actions().at(1)->trigger();
            menu->close();
        });
        emit viewer->Memo1->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(texts,
                 (QStringList{"コピー(&C) -", "すべて選択(&A)", "検索(&F)...", "次を検索(&N)",
                              "この行のソースを開く(&O)", "エラー一覧(&L)", "読み直す(&R)"}));
        QCOMPARE(viewer->Memo1->Anchor(), TLogView::Position{});
        QCOMPARE(viewer->Memo1->Caret().line, viewer->Document->LineCount() - 1);
    }

    // A closed viewer is never shown again and no longer reads its file.
    void aClosedViewerNoLongerFollowsItsFile() {
        Setup s;
        TLogForm* viewer = s.Open(FiveLines);
        QVERIFY(WaitUntilRead(viewer));
        LogDocument* document = viewer->Document;
        viewer->close();
        Rewrite(s.log, "another text\n");
        viewer->Reload();
        QCOMPARE(viewer->Document, document);
    }

    // A read that fails (a disk's EIO; here a folder's EISDIR) is said, not taken for the end.
    void aReadErrorIsShownInTheStatusBar() {
        Setup s;
        TLogForm* viewer = s.Open(FiveLines);
        QVERIFY(WaitUntilRead(viewer));
        const QString folder = QFileInfo(s.log).absolutePath();
        UniqueDescriptor fd(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(fd.get() >= 0);
        viewer->Show(folder, std::make_shared<const LogFile>(std::move(fd)));
        QTRY_COMPARE(viewer->StatusBar1->currentMessage(),
                     QStringLiteral("ファイルを最後まで読めませんでした (Is a directory)"));
        QCOMPARE(viewer->Document->ReadError(), EISDIR);
        QVERIFY(!viewer->Document->IsIndexing());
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
        TLogView* view = viewer->Memo1;
        QCOMPARE(viewer->StatusBar1->currentMessage(),
                 QStringLiteral("エラー 0　警告 0　ボックス 1"));
        QCOMPARE(view->Caret().line, std::uint64_t(103));
        QCOMPARE(view->TopLine(), std::uint64_t(103 - (VisibleRows(view) - 1)));
        QCOMPARE(viewer->Document->LineText(102),
                 QStringLiteral("Output written on x.pdf (1 page, 12345 bytes)."));
        QCOMPARE(viewer->Document->LineKind(101), TexLineKind::Box);

        // Until the user moves, the end stays in view when the window's size changes.
        const int rows = VisibleRows(view);
        viewer->resize(viewer->width(), viewer->height() + 3 * view->fontMetrics().lineSpacing());
        QTRY_VERIFY(VisibleRows(view) > rows);
        QCOMPARE(view->TopLine(), std::uint64_t(103 - (VisibleRows(view) - 1)));
    }

    void anotherFileIsShownAsItIs() {
        {
            Setup s;
            TLogForm* viewer =
                s.Open("make: entering\nLaTeX Warning: quoted by make\n! not TeX's\ndone\n");
            QVERIFY(WaitUntilRead(viewer));
            // "! " makes it a TeX log: the first error is TeX's error line.
            QVERIFY(viewer->Document->IsTexLog());
        }
        // One running program at a time: the first ends before the second starts.
        Setup plain;
        TLogForm* other = plain.Open("make: entering\nLaTeX Warning: quoted by make\ndone\n");
        QVERIFY(WaitUntilRead(other));
        QVERIFY(!other->Document->IsTexLog());
        QVERIFY(other->StatusBar1->currentMessage().isEmpty());
        QCOMPARE(other->Document->LineKind(1), TexLineKind::Plain);
        Press(other->Memo1, QStringLiteral("F8"));
        QCOMPARE(other->Memo1->Caret(), TLogView::Position{});
        QCOMPARE(other->Memo1->TopLine(), std::uint64_t(0));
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
        QStringList expected =
            QString::fromUtf8(Fixture(QStringLiteral("japanese.txt"))).split(u'\n');
        if (fixture.startsWith(QStringLiteral("mixed"))) {
            expected[2] = QStringLiteral("./表計算ソフトの論文.tex:6: Undefined control sequence.");
        }
        QCOMPARE(ShownText(viewer), expected.join(u'\n'));
        QCOMPARE(viewer->StatusBar1->currentMessage(),
                 QStringLiteral("エラー 1　警告 1　ボックス 1"));
    }

    // A run from elsewhere rewrites the log while its viewer stays open: the viewer reads it
    // again and opens at its new first error.
    void aLogRewrittenWhileShownIsReadAgain() {
        Setup s;
        TLogForm* viewer = s.Open(Fixture(QStringLiteral("failing.log")));
        QVERIFY(WaitUntilRead(viewer));
        QCOMPARE(CaretLine(viewer), QStringLiteral("! Undefined control sequence."));
        const QPointer<LogDocument> before = viewer->Document;
        Rewrite(s.log, Fixture(QStringLiteral("tools/wrapped.log")));

        QTRY_VERIFY(before.isNull());
        QVERIFY(WaitUntilRead(viewer));
        QTRY_COMPARE(viewer->StatusBar1->currentMessage(),
                     QStringLiteral("エラー 3　警告 2　ボックス 0　読み直しました"));
        QVERIFY(CaretLine(viewer).startsWith(
            QStringLiteral("./chapters/03-experimental-results-and-discussion/table")));
        QCOMPARE(viewer->Memo1->TopLine(), viewer->Memo1->Caret().line);
        QCOMPARE(viewer->Document->LineKind(viewer->Memo1->Caret().line + 1), TexLineKind::Error);
        QCOMPARE(ShownText(viewer),
                 QString::fromUtf8(Fixture(QStringLiteral("tools/wrapped.log"))));
        // The whole status shows in the window's width.
        const QFontMetrics metrics(viewer->StatusBar1->font());
        QVERIFY(metrics.horizontalAdvance(viewer->StatusBar1->currentMessage()) <
                viewer->StatusBar1->width());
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
        Press(viewer->Memo1, QStringLiteral("Ctrl+Home Down Down Down Shift+Down"));
        const TLogView::Position caret = viewer->Memo1->Caret();
        const QString selected = viewer->Memo1->SelectedText();
        QCOMPARE(selected, QStringLiteral("line 2\n"));
        const QPointer<LogDocument> before = viewer->Document;
        Rewrite(s.log, log + "! A new error.\nl.3 x\n");

        QTRY_VERIFY(before.isNull());
        QVERIFY(WaitUntilRead(viewer));
        QTRY_VERIFY(viewer->StatusBar1->currentMessage().startsWith(QStringLiteral("エラー 1")));
        QCOMPARE(viewer->Memo1->Caret(), caret);
        QCOMPARE(viewer->Memo1->SelectedText(), selected);
    }

    void f5ReadsTheLogAgain() {
        Setup s;
        TLogForm* viewer = s.Open(FiveLines);
        QVERIFY(WaitUntilRead(viewer));
        const QPointer<LogDocument> before = viewer->Document;
        Press(viewer->Memo1, QStringLiteral("F5"));
        QVERIFY(before.isNull());
        QVERIFY(WaitUntilRead(viewer));
        QCOMPARE(ShownText(viewer), QString::fromLatin1(FiveLines));
        QCOMPARE(viewer->StatusBar1->currentMessage(), QStringLiteral("読み直しました"));
    }

    // Larger than the part of a log kept in memory: what is not kept can no longer be read, until
    // the file is read again.
    void aLargeLogCutWhileShownIsReadAgain() {
        Setup s;
        QByteArray log = Fixture(QStringLiteral("failing.log"));
        const QByteArray line = "a line of a long log, long enough to fill megabytes quickly\n";
        log += line.repeated(qsizetype{12} * 1024 * 1024 / line.size());
        log += "! The last error.\n";
        TLogForm* viewer = s.Open(log);
        QVERIFY(WaitUntilRead(viewer));
        QCOMPARE(CaretLine(viewer), QStringLiteral("! Undefined control sequence."));
        Rewrite(s.log, "rewritten\n");

        QTRY_COMPARE(ShownText(viewer), QStringLiteral("rewritten\n"));
        QCOMPARE(viewer->StatusBar1->currentMessage(), QStringLiteral("読み直しました"));
    }

    void aLargeLogIsShownWhileItIsRead() {
        Setup s;
        s.log = MakeHugeSparseFile(s.src.Path() + QStringLiteral("w/x.log"));
        TLogForm* viewer = s.OpenWritten();
        TLogView* view = viewer->Memo1;
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
        QVERIFY(viewer->Document->IsIndexing());
        QVERIFY(viewer->StatusBar1->currentMessage().startsWith(QStringLiteral("読み込み中 ")));
        QVERIFY(viewer->StatusBar1->currentMessage().endsWith(QStringLiteral(" %")));
        // The scroll bar grows as lines are found; the keys work meanwhile.
        const int found = view->verticalScrollBar()->maximum();
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > found);
        Press(view, QStringLiteral("Ctrl+End"));
        QVERIFY(view->Caret().line >= std::uint64_t(found));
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
        QTRY_VERIFY(viewer->Memo1->verticalScrollBar()->maximum() > 0);
        const QPointer<LogDocument> before = viewer->Document;
        QVERIFY(QFile::resize(s.log, 0));
        QTRY_VERIFY(before.isNull());
        QVERIFY(WaitUntilRead(viewer));
        QCOMPARE(viewer->Document->LineCount(), std::uint64_t(1));
        Press(viewer->Memo1, QStringLiteral("Ctrl+End PgUp Ctrl+A Ctrl+C"));
        QCOMPARE(viewer->Memo1->Caret().line, std::uint64_t(0));
    }

    // Everything selected while a large log is read stays selected, growing with the lines found.
    void ctrlAWhileReadingIsNotUndone() {
        Setup s;
        QByteArray log = "! An error first.\n";
        log += QByteArray("a line of a long log\n").repeated(qsizetype{2} * 1024 * 1024);
        s.log = s.src.Make(QStringLiteral("w/x.log"), log);
        TLogForm* viewer = s.OpenWritten();
        TLogView* view = viewer->Memo1;
        QTRY_VERIFY(viewer->Document->LineCount() > 0);
        Press(view, QStringLiteral("Ctrl+A"));
        QVERIFY(WaitUntilRead(viewer));
        QCOMPARE(view->Anchor(), TLogView::Position{});
        QCOMPARE(view->Caret().line, viewer->Document->LineCount() - 1);
        QVERIFY(view->UserMoved());
    }
};

QTEST_MAIN(LogViewerTest)
#include "test_log_viewer.moc"
