// SPDX-License-Identifier: MIT
#include "PlatformServices.h"
#include "ProgramFixture.h"
#include "ScreenInfo.h"
#include "UnitMain.h"

#include <QProcess>
#include <QtTest>

// Snapping under a real window manager whose work area starts 60 pixels from the left.
class SnappingX11Test : public QObject {
    Q_OBJECT

private slots:
    void aMoveByTheProgramSettlesOnTheWorkAreaEdge() {
        ProgramFixture program({.realScreen = true});
        QCOMPARE(Platform().screen->WorkArea().left(), 60);
        TStdForm* second = MainForm->SubForms.Items(1);
        second->move(64, 300);
        QTRY_COMPARE(second->pos(), QPoint(60, 300));
    }

    void aMoveByAnotherProgramSettlesToo() {
        ProgramFixture program({.realScreen = true});
        TStdForm* third = MainForm->SubForms.Items(2);
        const QString window = QString::number(third->winId());
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
                                    QStringLiteral("400"), QStringLiteral("300")}),
                 0);
        QTRY_VERIFY(third->x() > 300);
        const QPoint away = third->pos();
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
                                    QStringLiteral("65"), QString::number(away.y())}),
                 0);
        QTRY_COMPARE(third->x(), 60);
        QCOMPARE(third->y(), away.y());
    }

    void aHiddenWindowStillAttracts_data() {
        QTest::addColumn<QString>("side");  // where the moved window ends against the hidden one
        QTest::addColumn<QPoint>("offset"); // of the move from there, within the snap distance
        QTest::newRow("below it") << "below" << QPoint(3, 5);
        QTest::newRow("on top of it") << "above" << QPoint(-2, 7);
        QTest::newRow("to its right") << "right" << QPoint(-7, -4);
    }

    // A window moved after start-up snaps to a secondary window hidden since start-up, which
    // attracts at its stored position with the outer size it will have.
    void aHiddenWindowStillAttracts() {
        QFETCH(QString, side);
        QFETCH(QPoint, offset);
        ProgramFixture program(
            {.settingsText = QStringLiteral("[2]\nLeft=700\nTop=350\nVisible=0\n"),
             .realScreen = true});
        const TStdForm* hidden = MainForm->SubForms.Items(1);
        TStdForm* moved = MainForm->SubForms.Items(2);
        QVERIFY(!hidden->isVisible());
        const QRect attracting = hidden->OuterRect();
        // The outer size the others have under this window manager's frame.
        QCOMPARE(attracting, QRect(QPoint(700, 350), MainForm->frameGeometry().size()));
        const int height = moved->frameGeometry().height();
        const QPoint touching =
            side == "below"   ? attracting.topLeft() + QPoint(0, attracting.height())
            : side == "above" ? attracting.topLeft() - QPoint(0, height)
                              : attracting.topLeft() + QPoint(attracting.width(), 0);

        moved->move(touching + offset);
        QTRY_COMPARE(moved->pos(), touching);
        QVERIFY(!hidden->isVisible());
        QCOMPARE(hidden->OuterRect(), attracting);
    }

    void theColumnTouchesAtStartUp() {
        ProgramFixture program({.realScreen = true});
        const int height = MainForm->frameGeometry().height();
        QVERIFY(height > 50);
        for (int n = 0; n < 5; ++n) {
            const TStdForm* sub = MainForm->SubForms.Items(n);
            QCOMPARE(sub->x(), MainForm->x());
            QCOMPARE(sub->y(), MainForm->y() + (n + 1) * height);
        }
    }
};

QTEST_MAIN(SnappingX11Test)
#include "test_snapping_x11.moc"
