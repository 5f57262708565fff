// SPDX-License-Identifier: MIT
#include "PlatformServices.h"
#include "PositionSettings.h"
#include "ProgramFixture.h"
#include "ScreenInfo.h"
#include "UnitMain.h"
#include "X11WorkAreas.h"
#include "XDesktop.h"
#include "XRoundTrips.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QProcess>
#include <QScreen>
#include <QtTest>
#include <algorithm>

// Two 1280 x 800 monitors side by side under a window manager, whose 60 px left bar lies on the
// left monitor and whose 30 px bottom bar runs under both; run once with each monitor primary.
namespace {

const Monitor LeftMonitor{{0, 0, 1280, 800}, {60, 0, 1220, 770}};
const Monitor RightMonitor{{1280, 0, 1280, 800}, {1280, 0, 1280, 770}};

// The test desktop's panel has a third bar, 30 px high, along the top of the right monitor only.
bool TopPanelOnTheRight() {
    return qEnvironmentVariable("TESSARO_TEST_BARS").contains(QStringLiteral("top:30:1280:2559"));
}

bool RightIsPrimary() {
    return QGuiApplication::primaryScreen()->geometry().x() == 1280;
}

bool Xrandr(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xrandr"), args) == 0;
}

QString RightMonitorName() {
    return RightIsPrimary() ? QStringLiteral("*right") : QStringLiteral("right");
}

// Unplugs the right monitor while it lives, then plugs it in again.
class RightMonitorUnplugged {
public:
    RightMonitorUnplugged()
        : done_(Xrandr({QStringLiteral("--delmonitor"), QStringLiteral("right")})) {}
    ~RightMonitorUnplugged() {
        if (done_) {
            Xrandr({QStringLiteral("--setmonitor"), RightMonitorName(),
                    QStringLiteral("1280/338x800/211+1280+0"), QStringLiteral("none")});
            QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        }
    }
    RightMonitorUnplugged(const RightMonitorUnplugged&) = delete;
    RightMonitorUnplugged& operator=(const RightMonitorUnplugged&) = delete;

    bool Done() const { return done_; }

private:
    bool done_;
};

} // namespace

class TwoMonitorsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The virtual server has one output; the monitors are set on it with xrandr, and xfwm4
        // takes only the output's own (the left one) and keeps every window on it.
        if (qEnvironmentVariable("TESSARO_TEST_WM") == QLatin1String("xfwm4")) {
            QSKIP("xfwm4 sees one monitor of the test desktop's two");
        }
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void eachMonitorHasItsOwnWorkArea() {
        ProgramFixture program({.realScreen = true});
        const Monitor right = TopPanelOnTheRight()
                                  ? Monitor{RightMonitor.screen, {1280, 30, 1280, 740}}
                                  : RightMonitor;
        const std::vector<Monitor> expected =
            RightIsPrimary() ? std::vector{right, LeftMonitor} : std::vector{LeftMonitor, right};
        QVERIFY(Platform().screen->Monitors() == expected);
    }

    // Moves ask the X server nothing about the work areas; a panel's change of its strut is seen
    // at the next move.
    void workAreasAreReadOnlyWhenTheyChange() {
        ProgramFixture program({.realScreen = true});
        TStdForm* window = MainForm->SubForms.Items(2);
        const auto leftWorkArea = [] {
            for (const Monitor& monitor : Platform().screen->Monitors()) {
                if (monitor.screen.left == 0) {
                    return monitor.workArea;
                }
            }
            return Rect{};
        };
        QCOMPARE(leftWorkArea().left, 60);
        const int reads = X11WorkAreaReads();
        for (int step = 0; step < 10; ++step) {
            window->move(300 + 20 * step, 300);
        }
        QCOMPARE(X11WorkAreaReads(), reads);

        QString panel;
        QVERIFY(Run(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--name"),
                     QStringLiteral("^test panel left$")},
                    &panel));
        const auto setLeftStrut = [&panel](int width) {
            return Run(QStringLiteral("xprop"),
                       {QStringLiteral("-id"), panel.trimmed(), QStringLiteral("-f"),
                        QStringLiteral("_NET_WM_STRUT_PARTIAL"), QStringLiteral("32c"),
                        QStringLiteral("-set"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                        QStringLiteral("%1,0,0,0,0,799,0,0,0,0,0,0").arg(width)});
        };
        QVERIFY(setLeftStrut(100));
        QTRY_COMPARE(leftWorkArea().left, 100);
        QCOMPARE(X11WorkAreaReads(), reads + 1);
        QVERIFY(setLeftStrut(60));
        QTRY_COMPARE(leftWorkArea().left, 60);
    }

    // The window manager's one work area for the desktop leaves the top 30 px out everywhere; the
    // panel's strut says that they are taken on the right monitor only.
    void aPanelOnOneMonitorLeavesTheOtherAlone() {
        if (!TopPanelOnTheRight()) {
            QSKIP("the test desktop has no panel on one monitor only");
        }
        ProgramFixture program({.realScreen = true});
        TStdForm* window = MainForm->SubForms.Items(2);
        for (const auto& [start, expected] : {std::pair{QPoint(300, 4), QPoint(300, 0)},
                                              std::pair{QPoint(1500, 36), QPoint(1500, 30)}}) {
            window->move(start);
            QTRY_COMPARE(window->pos(), expected);
        }
    }

    void snapsToTheMonitorItIsOn_data() {
        // Where the window ends: a point of the desktop less the window's outer size as many
        // times as sizes says (its right or bottom edge against that point), plus `expected`; it
        // starts `start` away from that. Outer sizes differ between window managers' frames.
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("sizes");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("expected");
        const QPoint none(0, 0);
        const QPoint wide(1, 0);
        const QPoint high(0, 1);
        QTest::newRow("left bar's edge") << QPoint(60, 300) << none << QPoint(4, 0) << none;
        QTest::newRow("under the left bar stays")
            << QPoint(0, 300) << none << QPoint(4, 0) << QPoint(4, 0);
        QTest::newRow("bottom bar on the left") << QPoint(300, 770) << high << QPoint(0, 4) << none;
        // Three pixels above the screen's bottom edge, wholly on the screen.
        QTest::newRow("under the bottom bar stays")
            << QPoint(300, 800) << high << QPoint(0, -3) << QPoint(0, -3);
        QTest::newRow("right monitor's left edge")
            << QPoint(1280, 300) << none << QPoint(5, 0) << none;
        QTest::newRow("across the seam, mostly right")
            << QPoint(1280, 300) << none << QPoint(-4, 0) << none;
        QTest::newRow("right monitor's right edge")
            << QPoint(2560, 300) << wide << QPoint(-3, 0) << none;
        QTest::newRow("bottom bar on the right")
            << QPoint(1500, 770) << high << QPoint(0, 3) << none;
        QTest::newRow("right monitor's top") << QPoint(1500, 0) << none << QPoint(0, 6) << none;
    }

    void snapsToTheMonitorItIsOn() {
        QFETCH(QPoint, point);
        QFETCH(QPoint, sizes);
        QFETCH(QPoint, start);
        QFETCH(QPoint, expected);
        ProgramFixture program({.realScreen = true});
        TStdForm* window = MainForm->SubForms.Items(2);
        // The frame the program knows is the one the window manager drew.
        QTRY_COMPARE(window->frameGeometry(), x.OuterRect(Id(window)));
        const QSize outer = window->frameGeometry().size();
        const QPoint place = point - QPoint(sizes.x() * outer.width(), sizes.y() * outer.height());
        // Moved by another program, through the window manager, as a user's drag would.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("windowmove"), QStringLiteral("--sync"),
                                    QString::number(window->winId()),
                                    QString::number(place.x() + start.x()),
                                    QString::number(place.y() + start.y())}),
                 0);
        const QRect workArea =
            place.x() < 1280 ? QRect(60, 0, 1220, 770) : QRect(1280, 0, 1280, 770);
        const QList<QPoint> allowed = AllowedPlaces(place + expected, outer, workArea);
        QTRY_VERIFY2(allowed.contains(window->pos()),
                     qPrintable(QStringLiteral("at %1,%2").arg(window->x()).arg(window->y())));
    }

    void storedPositionsOnEitherMonitorComeBack() {
        // One at the right monitor's right edge (2443 in openbox's frame, 117 pixels wide).
        int width = 0;
        {
            ProgramFixture probe({.realScreen = true});
            width = MainForm->frameGeometry().width();
        }
        const QList<QPoint> stored = {{1600, 300}, {2000, 100},         {300, 300},
                                      {700, 500},  {2560 - width, 500}, {1290, 600}};
        ProgramFixture program({.settingsText = Positions(stored), .realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        for (int n = 0; n < windows.size(); ++n) {
            QCOMPARE(windows.at(n)->pos(), stored.at(n));
        }
        program.Finish();
        for (int n = 0; n < windows.size(); ++n) {
            QVERIFY(program.SettingsText().contains(QStringLiteral("[%1]").arg(n)));
        }
        QVERIFY(program.SettingsText().contains(QStringLiteral("Left=2000\nTop=100\n")));
    }

    // The boundaries themselves are tested against fixed monitors; here, that a position
    // outside both monitors is left for the window system's own.
    void storedPositionsOnNoMonitorAreNotUsed_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::newRow("9 px on the right monitor") << QPoint(2551, 300);
        QTest::newRow("top 3 px above") << QPoint(1600, -3);
        QTest::newRow("right of the desktop") << QPoint(3000, 300);
    }

    void storedPositionsOnNoMonitorAreNotUsed() {
        QFETCH(QPoint, stored);
        ProgramFixture program(
            {.settingsText = QStringLiteral("[0]\nLeft=500\nTop=500\n[2]\nLeft=%1\nTop=%2\n")
                                 .arg(stored.x())
                                 .arg(stored.y()),
             .realScreen = true});
        const TStdForm* window = MainForm->SubForms.Items(1);
        QTRY_VERIFY(window->windowHandle()->isExposed());
        QVERIFY(window->pos() != stored);
        QVERIFY(QRect(0, 0, 2560, 800).contains(window->frameGeometry()));
    }

    void firstStartPutsTheColumnOnThePrimary() {
        ProgramFixture program({.realScreen = true});
        // As on a single screen: one pixel up and left of the primary's corner, where the top
        // snaps onto the work area's and, on the right monitor, the left edge too.
        const QPoint corner = RightIsPrimary() ? QPoint(1280, 0) : QPoint(-1, 0);
        const QList<QPoint> allowed =
            AllowedPlaces(corner, MainForm->frameGeometry().size(),
                          RightIsPrimary() ? QRect(1280, 0, 1280, 770) : QRect(60, 0, 1220, 770));
        QTRY_VERIFY2(allowed.contains(MainForm->pos()),
                     qPrintable(QStringLiteral("at %1,%2").arg(MainForm->x()).arg(MainForm->y())));
        const QPoint top = MainForm->pos();
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        const int height = MainForm->frameGeometry().height();
        QCOMPARE(height, x.OuterRect(Id(MainForm)).height());
        for (int n = 0; n < 5; ++n) {
            const TStdForm* sub = MainForm->SubForms.Items(n);
            QCOMPARE(sub->pos(), top + QPoint(0, (n + 1) * height));
            QVERIFY(primary.intersects(sub->frameGeometry()));
        }
    }

    // The program's handling of a window's move asks the X server nothing while the monitors,
    // work areas and frames stay as they were: they are kept from the window system's reports.
    void aMoveAsksTheServerNothingWhenNothingChanged() {
        ProgramFixture program({.realScreen = true});
        TStdForm* window = MainForm->SubForms.Items(1);
        QTRY_COMPARE(window->frameGeometry(), x.OuterRect(Id(window)));
        // Onto the right monitor first, where the toolkit repaints the window for its new
        // screen and waits for the server to have it.
        window->move(QPoint(1700, 300));
        QTRY_COMPARE(x.OuterRect(Id(window)).topLeft(), window->pos());
        // Along the monitor, then near its left edge, to which the window snaps.
        for (const QPoint place : {QPoint(2000, 300), QPoint(1284, 400)}) {
            const long before = XRoundTrips();
            window->move(place);
            QCOMPARE(XRoundTrips() - before, 0);
            QTRY_COMPARE(x.OuterRect(Id(window)).topLeft(), window->pos());
        }
        QCOMPARE(window->pos(), QPoint(1280, 400));
        // The count is the process's: a reply waited for here is counted too.
        const long before = XRoundTrips();
        QVERIFY(x.Property(Id(window), "_NET_FRAME_EXTENTS"));
        QVERIFY(XRoundTrips() > before);
    }

    // Two windows that come to the same place at the left monitor's edge keep apart. It unplugs
    // the right monitor, and plugs it in again at the end.
    void windowsOfAnUnpluggedMonitorKeepApart() {
        ProgramFixture program(
            {.settingsText = Positions(
                 {{500, 500}, {1300, 100}, {1600, 100}, {300, 100}, {300, 200}, {300, 300}}),
             .realScreen = true});
        const TStdForm* first = MainForm->SubForms.Items(0);
        const TStdForm* second = MainForm->SubForms.Items(1);
        const RightMonitorUnplugged unplugged;
        QVERIFY(unplugged.Done());
        QTRY_COMPARE(QGuiApplication::screens().size(), 1);
        const QRect left(0, 0, 1280, 800);
        QTRY_VERIFY(left.contains(first->frameGeometry()) &&
                    left.contains(second->frameGeometry()));
        QTRY_VERIFY2(!first->frameGeometry().intersects(second->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 and %3,%4")
                                    .arg(first->x())
                                    .arg(first->y())
                                    .arg(second->x())
                                    .arg(second->y())));
    }

    // Last: it unplugs the right monitor, and plugs it in again at the end.
    void windowsOfAnUnpluggedMonitorComeWhollyOntoTheOther() {
        ProgramFixture program(
            {.settingsText = Positions(
                 {{500, 500}, {2000, 300}, {2443, 100}, {300, 100}, {300, 200}, {1600, 600}}, 5),
             .realScreen = true});
        TStdForm* onRight = MainForm->SubForms.Items(0);
        TStdForm* atRightEdge = MainForm->SubForms.Items(1);
        TStdForm* hidden = MainForm->SubForms.Items(4);
        QVERIFY(!hidden->isVisible());
        const QPoint stays = MainForm->SubForms.Items(2)->pos();
        QTRY_COMPARE(onRight->frameGeometry(), x.OuterRect(Id(onRight)));
        const int left = 1280 - onRight->frameGeometry().width();

        const RightMonitorUnplugged unplugged;
        QVERIFY(unplugged.Done());
        QTRY_COMPARE(QGuiApplication::screens().size(), 1);
        // Wholly in the left monitor's work area, at its right edge.
        QTRY_COMPARE(onRight->pos(), QPoint(left, 300));
        QTRY_COMPARE(atRightEdge->pos(), QPoint(left, 100));
        // Hidden since start-up, it is given the frame the others have.
        QTRY_COMPARE(hidden->pos(), QPoint(left, 600));
        QCOMPARE(MainForm->SubForms.Items(2)->pos(), stays);

        program.Finish();
        QVERIFY(program.SettingsText().contains(QStringLiteral("Left=%1\nTop=300\n").arg(left)));
        QVERIFY(program.SettingsText().contains(QStringLiteral("Left=%1\nTop=600\n").arg(left)));
    }

private:
    XServer x;
};

QTEST_MAIN(TwoMonitorsTest)
#include "test_two_monitors.moc"
