// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "UnitMain.h"

#include <QtTest>

// Checks that arrow keys typed in one window move activation to another. Each test builds its own
// ProgramFixture and activates MainForm first. Activation arrives asynchronously, so expected
// changes are awaited with QTRY_VERIFY.
class ArrowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void arrowsWalkTheColumnOverVisibleWindows() {
        ProgramFixture program;
        TStdForm* first = MainForm->SubForms.Items(0);
        TStdForm* second = MainForm->SubForms.Items(1);
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());

        // None of these keys may move activation: nothing lies above the main window, and Tab and
        // letters are not arrows.
        QTest::keyClick(MainForm, Qt::Key_Up);
        QTest::keyClick(MainForm, Qt::Key_Tab);
        QTest::keyClick(MainForm, Qt::Key_A);
        QVERIFY(MainForm->isActiveWindow());

        QTest::keyClick(MainForm, Qt::Key_Down);
        QTRY_VERIFY(first->isActiveWindow());
        QTest::keyClick(first, Qt::Key_Up);
        QTRY_VERIFY(MainForm->isActiveWindow());

        // A hidden window is passed over, so Down now reaches the second one.
        first->hide();
        QTest::keyClick(MainForm, Qt::Key_Down);
        QTRY_VERIFY(second->isActiveWindow());
    }

    void theNearerWindowToTheRightWins() {
        ProgramFixture program;
        TStdForm* near = MainForm->SubForms.Items(3);
        TStdForm* far = MainForm->SubForms.Items(2);
        // Only the horizontal distance favours near (120 against 240); in a straight line it is
        // farther, about 323 pixels.
        far->move(MainForm->x() + 240, MainForm->y());
        near->move(MainForm->x() + 120, MainForm->y() + 300);
        MainForm->activateWindow();
        QTRY_VERIFY(MainForm->isActiveWindow());
        QTest::keyClick(MainForm, Qt::Key_Right);
        QTRY_VERIFY(near->isActiveWindow());
    }
};

QTEST_MAIN(ArrowKeysTest)
#include "test_arrow_keys.moc"
