// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "UnitMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>

namespace {

// Starts the program with no settings file, with a stored one or with one that cannot be written,
// and checks the windows that appear and the text left behind. Each test constructs a
// ProgramFixture, which brings up the main window and five secondary ones, then works on MainForm
// and its SubForms. Tests of the written file close the main window, call Finish and read the text
// afterwards. Section gives the text expected for one window; it reads the live position, so it
// has to be called while that window still exists. The last two tests check which stored positions
// are accepted, on one monitor and on two.
QString Section(const TStdForm* w, bool visible) {
    return QStringLiteral("[%1]\nFormTitle=LATEX\nExecutable=platex\nExecOption=\"%F\"\n"
                          "EnableLog=1\nLogExt=log\nVisible=%2\nLeft=%3\nTop=%4\n")
        .arg(w->Index)
        .arg(visible ? 1 : 0)
        .arg(w->x())
        .arg(w->y());
}

} // namespace

// SubForms counts from 0 without the main window, while Index and the section names count the main
// window as 0: Items(2) has Index 3 and is stored as [3].
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartShowsSixWindowsInAColumn() {
        ProgramFixture program;
        const QList<TStdForm*> windows = RegisteredWindows();
        QCOMPARE(windows.size(), 6);
        QCOMPARE(windows.at(0), MainForm);
        QCOMPARE(MainForm->SubForms.Count(), 5);
        for (int n = 0; n < 6; ++n) {
            QCOMPARE(windows.at(n)->Index, n);
            QVERIFY(windows.at(n)->isVisible());
            // This is the size without the frame. The step down the column further on uses the
            // frame height, because y() is the top of the frame; so the windows touch without
            // overlapping.
            QCOMPARE(windows.at(n)->size(), QSize(115, 50));
            QCOMPARE(windows.at(n)->windowTitle(), QStringLiteral("LATEX"));
            if (n > 0) {
                QCOMPARE(windows.at(n), MainForm->SubForms.Items(n - 1));
                QCOMPARE(windows.at(n)->x(), MainForm->x());
                QCOMPARE(windows.at(n)->y(),
                         windows.at(n - 1)->y() + MainForm->frameGeometry().height());
            }
        }
    }

    void windowShowsTitleMenuAndTooltip() {
        ProgramFixture program;
        for (TStdForm* w : RegisteredWindows()) {
            // Without a source file the label shows the window's title in brackets.
            QCOMPARE(w->TitleLabel->Text(), QStringLiteral("[LATEX]"));
            QVERIFY(w->TitleLabel->font().bold());
            QVERIFY(!w->TitleLabel->font().underline());
            QCOMPARE(w->toolTip(), QStringLiteral("ファイルをドロップしてください"));
            QCOMPARE(w->TitleLabel->toolTip(), w->toolTip());

            QStringList captions;
            QList<bool> enabled;
            for (QAction* action : w->PopupMenu1()->actions()) {
                // A separator gets an entry in both lists, so that the captions and the enabled
                // flags keep the same positions.
                captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
                enabled << action->isEnabled();
            }
            QCOMPARE(captions, (QStringList{"実行(&E)", "開く(&O)...", "-", "フォルダ(&F)...",
                                            "コマンドシェル(&S)...", "-", "ログ(&L)...", "-",
                                            "このウインドウの設定(&C)...",
                                            "プログラム全体の設定(&A)...", "-", "終了(&X)"}));
            // With no source file, run, folder, command shell and log are disabled, at positions
            // 0, 3, 4 and 6. The separators at 2, 5, 7 and 10 count as enabled.
            QCOMPARE(enabled, (QList<bool>{false, true, true, false, false, true, false, true, true,
                                           true, true, true}));
            // The default item is open, not run, since there is no file to run yet.
            QCOMPARE(w->PopupMenu1()->defaultAction(), w->MenuItemOpen);
        }
    }

    void closingTheMainWindowWritesEverySectionThenMain() {
        ProgramFixture program;
        // Built before the close, while the windows can still be asked for their positions.
        QString expected;
        for (TStdForm* w : RegisteredWindows()) {
            // A blank line goes in front of each section but the first, so the file does not begin
            // with one.
            expected += (expected.isEmpty() ? QString() : QStringLiteral("\n")) + Section(w, true);
        }
        expected += QStringLiteral("\n[MAIN]\nColorCode=0\nStayOnTop=1\n");

        QVERIFY(MainForm->close());
        // Finish goes through the shut-down, which saves as well; the exact comparison after it
        // shows that this adds nothing twice.
        program.Finish();
        QCOMPARE(program.SettingsText(), expected);
        QVERIFY(program.platform.messages.errorReports.isEmpty());
    }

    void unwritableSettingsKeepTheProgramRunning() {
        // The folder "missing" is not created, so each attempt to write the file fails.
        ProgramFixture program({.settingsName = QStringLiteral("missing/tessaro.INI")});
        const QString failure = program.settingsPath + QStringLiteral(" に書き込めません.");

        QVERIFY(!MainForm->close());
        QVERIFY(MainForm->isVisible());
        QCOMPARE(program.platform.messages.errorReports, QStringList{failure});

        TStdForm* sub = MainForm->SubForms.Items(2);
        // A secondary window saves on closing too, so it refuses to close in the same way and adds
        // the second report.
        QVERIFY(!sub->close());
        QVERIFY(sub->isVisible());

        // Shut-down stops at the first failing section and reports it once.
        program.Finish();
        // One report each for the main window's close, the secondary window's close and the
        // shut-down. Going on after the first failing section would give more than three.
        QCOMPARE(program.platform.messages.errorReports, (QStringList{failure, failure, failure}));
        QVERIFY(!QFile::exists(program.settingsPath));
    }

    void aClosedSecondaryWindowIsStoredVisibleThenHidden() {
        ProgramFixture program;
        TStdForm* third = MainForm->SubForms.Items(2);
        QVERIFY(third->close());
        QVERIFY(!third->isVisible());
        QVERIFY(program.SettingsText().contains(QStringLiteral("[3]\nFormTitle=LATEX")));
        // Closing writes the section before the window is hidden, so the file still says visible
        // at this point; the later close of the main window brings it up to date.
        QVERIFY(program.SettingsText().contains(QStringLiteral("Visible=1")));

        QVERIFY(MainForm->close());
        program.Finish();
        const QString text = program.SettingsText();
        const qsizetype section = text.indexOf(QStringLiteral("[3]"));
        QVERIFY(section >= 0);
        // The search for the next section starts one character on, or it would find the bracket of
        // [3] itself. Cutting there keeps the Visible key of another section from passing for this
        // one.
        QVERIFY(text.mid(section, text.indexOf(u'[', section + 1) - section)
                    .contains(QStringLiteral("Visible=0")));
        // The window closed first keeps its place at the top of the file.
        QVERIFY(text.startsWith(QStringLiteral("[3]\n")));
    }

    void storedSettingsAreRestored() {
        // Section and key names are written in mixed case to show that case does not matter. The
        // quotes around a value are dropped but the blanks inside them stay, and 0x3 is read as a
        // hexadecimal number.
        ProgramFixture program({.settingsText = QStringLiteral(
                                    "[0]\nVisible=0\nFormTitle=Main\n[2]\nformtitle=' x y '\n"
                                    "LOGEXT=.txt\nExecOption=\"%B\"\nEnableLog=0\nVisible=0\n"
                                    "[main]\nColorCode=0x3\n")});
        // The stored Visible=0 hides a secondary window but not the main one, which is shown
        // regardless.
        QVERIFY(MainForm->isVisible());
        QCOMPARE(MainForm->Title, QStringLiteral("Main"));
        const TStdForm* second = MainForm->SubForms.Items(1);
        QCOMPARE(second->Title, QStringLiteral(" x y "));
        QCOMPARE(second->LogExt, QStringLiteral(".txt"));
        QCOMPARE(second->ExecOption, QStringLiteral("%B"));
        QVERIFY(!second->EnableLog);
        QVERIFY(!second->isVisible());
        QCOMPARE(MainForm->ColorCode, 3);
    }

    void storedPositionsNeedTenPixelsOnScreen_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("leftApplied");
        QTest::addColumn<bool>("topApplied");
        // Screen 1024 x 768; the frame width is read from the window at run time.
        QTest::newRow("ten pixels on the left") << "10-W"
                                                << "400" << true << true;
        QTest::newRow("nine pixels on the left") << "9-W"
                                                 << "400" << false << true;
        // 1024 - 1014 leaves ten pixels and 1015 leaves nine; at the bottom 768 - 758 and 768 -
        // 759 do the same. Above the screen only two pixels are allowed, since the title bar is
        // there.
        QTest::newRow("ten pixels on the right") << "1014"
                                                 << "400" << true << true;
        QTest::newRow("nine pixels on the right") << "1015"
                                                  << "400" << false << true;
        QTest::newRow("two above the screen") << "400"
                                              << "-2" << true << true;
        QTest::newRow("three above the screen") << "400"
                                                << "-3" << true << false;
        QTest::newRow("ten pixels at the bottom") << "400"
                                                  << "758" << true << true;
        QTest::newRow("nine pixels at the bottom") << "400"
                                                   << "759" << true << false;
        // The extreme values show that the check does not overflow: 2147483647 plus a frame width
        // no longer fits in an int.
        QTest::newRow("most negative") << "-2147483648"
                                       << "-2147483648" << false << false;
        QTest::newRow("most positive") << "2147483647"
                                       << "2147483647" << false << false;
    }

    void storedPositionsNeedTenPixelsOnScreen() {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, leftApplied);
        QFETCH(bool, topApplied);
        const int frameWidth = 115 + 4; // offscreen frame: 2 pixels each side
        if (left.endsWith(QStringLiteral("-W"))) {
            // Cuts off "-W" and subtracts the width from the number in front: "10-W" becomes
            // "-109".
            left = QString::number(left.chopped(2).toInt() - frameWidth);
        }
        // Window 2 is loaded once the main window is shown, so its frame is known. The work
        // area lies where no tested position snaps.
        ProgramFixture program(
            {.settingsText =
                 QStringLiteral("[0]\nLeft=500\nTop=500\n[2]\nLeft=%1\nTop=%2\n").arg(left, top),
             .workArea = QRect(300, 300, 600, 600)});
        const TStdForm* second = MainForm->SubForms.Items(1);
        // Confirms the width used for the rows with W; with another frame they would test the
        // wrong pixel.
        QCOMPARE(second->frameGeometry().width(), frameWidth);
        // Left and top are judged one by one, so a bad left does not discard a good top. A
        // rejected value shows as a position that differs from the stored one.
        QCOMPARE(second->x() == left.toInt(), leftApplied);
        QCOMPARE(second->y() == top.toInt(), topApplied);
    }

    // A second monitor right of the 1024 x 768 primary, 100 px lower: its boundaries are its own.
    // The window system first puts the window at 0,0 on the primary.
    void storedPositionsNeedTenPixelsOnOneMonitor_data() {
        // The second monitor covers x from 1024 to 2303 and y from 100 to 899. So 2294 leaves ten
        // pixels at its right and 2295 nine, 98 is two above it, and 890 leaves ten at its bottom.
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("on the second monitor") << QPoint(1400, 400) << QPoint(1400, 400);
        QTest::newRow("ten pixels on its right") << QPoint(2294, 400) << QPoint(2294, 400);
        // The top alone passes, on the primary.
        QTest::newRow("nine pixels on its right") << QPoint(2295, 400) << QPoint(0, 400);
        QTest::newRow("two above it") << QPoint(1400, 98) << QPoint(1400, 98);
        // 1400 fits neither with the stored top 97, three pixels above the second monitor, nor
        // with the present top 0. 97 with the present left 0 lies on the primary, so the top alone
        // is used.
        QTest::newRow("three above it") << QPoint(1400, 97) << QPoint(0, 97);
        QTest::newRow("ten pixels at its bottom") << QPoint(1400, 890) << QPoint(1400, 890);
        // 1400 with the top at 0 would lie above the second monitor, on none.
        QTest::newRow("nine pixels at its bottom") << QPoint(1400, 891) << QPoint(0, 0);
        // The reverse case: 800 is below the primary's 768 lines, but 500 with the present top 0
        // is on the primary, so only the left is used.
        QTest::newRow("below the primary, left of the second")
            << QPoint(500, 800) << QPoint(500, 0);
        QTest::newRow("right of both") << QPoint(2400, 400) << QPoint(0, 400);
    }

    void storedPositionsNeedTenPixelsOnOneMonitor() {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, expected);
        ProgramFixture program(
            {.settingsText = QStringLiteral("[0]\nLeft=500\nTop=500\n[2]\nLeft=%1\nTop=%2\n")
                                 .arg(stored.x())
                                 .arg(stored.y()),
             .workArea = QRect(300, 300, 600, 300),
             .otherMonitors = {{{1024, 100, 1280, 800}, {1324, 600, 600, 100}}}});
        // Compares both coordinates, so a rejected one must be exactly the 0 the window system
        // gave and not some corrected value.
        QCOMPARE(MainForm->SubForms.Items(1)->pos(), expected);
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
