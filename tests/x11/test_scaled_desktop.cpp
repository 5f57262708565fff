// SPDX-License-Identifier: MIT
#include "DeviceGeometry.h"
#include "Monitors.h"
#include "PaintedRing.h"
#include "PlatformServices.h"
#include "PositionSettings.h"
#include "ProgramFixture.h"
#include "ScreenInfo.h"
#include "ToolkitPixels.h"
#include "UnitMain.h"
#include "XDesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <cstdlib>
#include <qpa/qplatformwindow.h>

#if TESSARO_NATIVE_PIXELS
#include "NativePixels.h"
#endif

// A 2560 x 1600 screen under a window manager (60 px left bar, 30 px bottom panel), run at several
// scales (QT_SCALE_FACTOR, or Xft.dpi with the toolkit's own scaling). The frame the window manager
// draws is not scaled (openbox's is 1, 1, 20, 1 of the server's pixels), so at 150 % and 200 % the
// windows' outer sizes are fractions of the toolkit's pixels; everything here is checked in the
// server's own pixels, as another X client sees the windows.
namespace {

constexpr int WorkLeft = 60;
// The right and bottom edges windows snap to: the work area's width and height.
constexpr int WorkRight = 2500;
constexpr int WorkBottom = 1570;

QRect WorkArea() {
    return {WorkLeft, 0, WorkRight - WorkLeft, WorkBottom};
}

// A button window's outer rectangle on the server: its client area and the frame the window
// manager put around it.
QRect ServerOuterRect(const XServer& x, const QWidget* w) {
    const auto extents = x.Property(Id(w), "_NET_FRAME_EXTENTS");
    if (!extents || extents->size() != 4) {
        return {};
    }
    const QMargins frame(static_cast<int>((*extents)[0]), static_cast<int>((*extents)[2]),
                         static_cast<int>((*extents)[1]), static_cast<int>((*extents)[3]));
    return QRect(x.Position(Id(w)), x.Size(Id(w))).marginsAdded(frame);
}

// The server-side outer rectangles of the shown windows, once the windows agree with the server.
bool Settled(const XServer& x, const QList<TStdForm*>& windows) {
    return std::all_of(windows.begin(), windows.end(), [&x](const TStdForm* w) {
        return !w->isVisible() || ServerOuterRect(x, w) == w->OuterRect();
    });
}

// Start-up's reports of the windows' moves all handled.
bool SnapsPending(const QList<TStdForm*>& windows) {
    return std::any_of(windows.begin(), windows.end(),
                       [](const TStdForm* w) { return w->SnapPending(); });
}

// Given back by the window manager after it was hidden: no longer in its normal state.
bool Withdrawn(const XServer& x, const QWidget* w) {
    const auto state = x.Property(Id(w), "WM_STATE");
    return !state || state->empty() || (*state)[0] != 1;
}

// Each coordinate of one point within that many pixels of the other's.
bool Within(int allowed, QPoint a, QPoint b) {
    return std::abs(a.x() - b.x()) <= allowed && std::abs(a.y() - b.y()) <= allowed;
}

// Each edge of one rectangle within that many pixels of the other's.
bool EdgesWithin(int allowed, const QRect& a, const QRect& b) {
    return Within(allowed, a.topLeft(), b.topLeft()) &&
           Within(allowed, a.bottomRight(), b.bottomRight());
}

bool Overlapping(const QList<QRect>& rects) {
    for (int i = 0; i < rects.size(); ++i) {
        for (int j = i + 1; j < rects.size(); ++j) {
            if (rects.at(i).intersects(rects.at(j))) {
                return true;
            }
        }
    }
    return false;
}

// The Left and Top lines of a settings file, in file order.
QStringList StoredPositions(const QString& settings) {
    static const QRegularExpression line(QStringLiteral("^(Left|Top)=.*$"),
                                         QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = line.globalMatch(settings); it.hasNext();) {
        found << it.next().captured(0);
    }
    return found;
}

// A way to the window system's own pixels of a created window.
struct PixelsWay {
    QRect (*screenRect)(const QScreen*);
    QRect (*availableScreenRect)(const QScreen*);
    QRect (*clientRect)(const QWidget*);
    QMargins (*frameMargins)(const QWidget*);
    void (*moveClientTo)(QWidget*, QPoint);
};

const PixelsWay& Way(bool native) {
    static const PixelsWay toolkit{ToolkitPixels::ScreenRect, ToolkitPixels::AvailableScreenRect,
                                   ToolkitPixels::ClientRect, ToolkitPixels::FrameMargins,
                                   ToolkitPixels::MoveClientTo};
#if TESSARO_NATIVE_PIXELS
    static const PixelsWay exact{NativePixels::ScreenRect, NativePixels::AvailableScreenRect,
                                 NativePixels::ClientRect, NativePixels::FrameMargins,
                                 NativePixels::MoveClientTo};
    return native ? exact : toolkit;
#else
    Q_UNUSED(native);
    return toolkit;
#endif
}

} // namespace

class ScaledDesktopTest : public QObject {
    Q_OBJECT

    // The frame this window manager draws around a button window; null where it drew none.
    QMargins ButtonWindowFrame() {
        ProgramFixture probe({.realScreen = true});
        const auto framed = [this] {
            return !x.FrameExtents(Id(MainForm)).isNull();
        };
        return QTest::qWaitFor(framed, Timeout) ? x.FrameExtents(Id(MainForm)) : QMargins();
    }

private slots:
    void initTestCase() {
        QVERIFY(x.Connected());
        qInfo("scale %g", qGuiApp->devicePixelRatio());
    }

    void theWorkAreaIsInTheServersPixels() {
        ProgramFixture program({.realScreen = true});
        const std::vector<Monitor> monitors = Platform().screen->Monitors();
        QCOMPARE(monitors.size(), 1u);
        QVERIFY(monitors.front() ==
                (Monitor{{0, 0, 2560, 1600}, {WorkLeft, 0, 2560 - WorkLeft, WorkBottom}}));
    }

    // First start: one pixel up and left of the corner, the top snapped onto the work area's, the
    // five others below, each touching the one above.
    // Before a window exists its place in the server's pixels is worked out as the toolkit will
    // work it out, and a place for its frame given before the frame is known lands as near as
    // the toolkit's pixels allow: exactly, for one they can hold.
    void aWindowNotYetCreatedIsPlacedAsTheToolkitPlacesIt() {
        const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        const QPoint device = QPoint(97, 65) * scale;
        QWidget window;
        window.setGeometry(QRect(QPoint(97, 65), QSize(131, 47)));
        const QRect expected = DeviceGeometry(&window);
        QCOMPARE(expected, QRect(device, QSize(131, 47) * scale));
        QWidget moved;
        moved.resize(131, 47);
        QCOMPARE(MoveOuterTo(&moved, device, QMargins()), !DesktopScaled());
        window.winId();
        moved.winId();
        QCOMPARE(window.windowHandle()->handle()->geometry(), expected);
        QCOMPARE(moved.windowHandle()->handle()->geometry().topLeft(), device);
    }

    // Both ways to the window system's pixels, the exact one through the toolkit's internals (where
    // the build has it) and the toolkit's own: the screen and its work area in the server's
    // pixels, the toolkit's way within a pixel.
    void eachWayToTheWindowSystemsPixelsMeasuresTheScreen_data() {
        QTest::addColumn<bool>("native");
        QTest::newRow("toolkit") << false;
#if TESSARO_NATIVE_PIXELS
        QTest::newRow("native") << true;
#endif
    }

    void eachWayToTheWindowSystemsPixelsMeasuresTheScreen() {
        QFETCH(bool, native);
        const PixelsWay& way = Way(native);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int slack = native || screen->devicePixelRatio() == 1 ? 0 : 1;
        QVERIFY(EdgesWithin(slack, way.screenRect(screen), QRect(0, 0, 2560, 1600)));
        QVERIFY(EdgesWithin(slack, way.availableScreenRect(screen),
                            QRect(WorkLeft, 0, 2560 - WorkLeft, WorkBottom)));
    }

    // A place the toolkit's pixels can hold is reached exactly by both ways; one between them,
    // exactly by the internals and within a pixel by the toolkit's own. Each reads back the client
    // area and frame the server has.
    void eachWayToTheWindowSystemsPixelsPlacesAWindow_data() {
        QTest::addColumn<bool>("native");
        QTest::addColumn<QPoint>("nudge");
        QTest::newRow("toolkit, a place its pixels hold") << false << QPoint(0, 0);
        QTest::newRow("toolkit, a place between its pixels") << false << QPoint(1, 1);
#if TESSARO_NATIVE_PIXELS
        QTest::newRow("native, a place the toolkit's pixels hold") << true << QPoint(0, 0);
        QTest::newRow("native, a place between the toolkit's pixels") << true << QPoint(1, 1);
#endif
    }

    void eachWayToTheWindowSystemsPixelsPlacesAWindow() {
        QFETCH(bool, native);
        QFETCH(QPoint, nudge);
        const PixelsWay& way = Way(native);
        const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        // The toolkit's pixels hold each coordinate within a pixel, and the frame and size it
        // reports too.
        const int slack = native || nudge.isNull() || scale == 1 ? 0 : 1;
        const int frameSlack = native || scale == 1 ? 0 : 1;
        QWidget window(nullptr, Qt::Window);
        window.setFixedSize(131, 47);
        window.move(300, 200);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(
            window.windowHandle()->isExposed() && !x.FrameExtents(Id(&window)).isNull(), Timeout);
        const QPoint target = QPoint(400, 300) * scale + nudge;
        way.moveClientTo(&window, target);
        QTRY_VERIFY_WITH_TIMEOUT(Within(slack, x.Position(Id(&window)), target), Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(
            Within(slack, way.clientRect(&window).topLeft(), x.Position(Id(&window))), Timeout);
        // KWin holds a window of a fixed size to the size its hints give, which the toolkit
        // rounds down from its own: the toolkit's way is a pixel out there.
        const QSize size = way.clientRect(&window).size();
        QVERIFY(Within(frameSlack, QPoint(size.width(), size.height()),
                       QPoint(x.Size(Id(&window)).width(), x.Size(Id(&window)).height())));
        const QMargins frame = way.frameMargins(&window);
        const QMargins extents = x.FrameExtents(Id(&window));
        QVERIFY(Within(frameSlack, QPoint(frame.left(), frame.top()),
                       QPoint(extents.left(), extents.top())));
        QVERIFY(Within(frameSlack, QPoint(frame.right(), frame.bottom()),
                       QPoint(extents.right(), extents.bottom())));
    }

    void theColumnTouchesExactly() {
        ProgramFixture program({.realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows), Timeout);
        const QRect main = ServerOuterRect(x, MainForm);
        QVERIFY2(AllowedPlaces(QPoint(-1, 0), main.size(), WorkArea()).contains(main.topLeft()),
                 qPrintable(QStringLiteral("at %1,%2").arg(main.x()).arg(main.y())));
        for (int n = 1; n < windows.size(); ++n) {
            QCOMPARE(ServerOuterRect(x, windows.at(n)), main.translated(0, n * main.height()));
        }
    }

    // A window shown again stands where the toolkit's rounded geometry puts it until it takes its
    // exact place; the window manager's report of a move of its neighbour in that moment (as the
    // main window's late one at start-up) snaps the neighbour to the place the window takes, not to
    // the rounded one, and the column stays where it was.
    void aNeighbourMovedWhileAWindowIsShownAgainStaysPut() {
        if (!DesktopScaled()) {
            QSKIP("unscaled, a window shown again has no exact place to wait for");
        }
        ProgramFixture program({.realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows), Timeout);
        QList<QRect> column;
        for (const TStdForm* w : windows) {
            column << ServerOuterRect(x, w);
        }
        TStdForm* shown = windows.at(1);
        shown->hide();
        // Withdrawn by the window manager, as when the user unticks it and ticks it again.
        QTRY_VERIFY_WITH_TIMEOUT(Withdrawn(x, shown), Timeout);
        shown->show();
        // Where showing may put it before it takes its exact place: the toolkit's rounded geometry.
        shown->windowHandle()->setGeometry(shown->geometry());
        QMoveEvent reported(MainForm->pos(), MainForm->pos());
        QCoreApplication::sendEvent(MainForm, &reported);
        // The shown window back at its exact place, and settled there.
        QTRY_COMPARE_WITH_TIMEOUT(ServerOuterRect(x, shown), column.at(1), Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows), Timeout);
        for (int n = 0; n < windows.size(); ++n) {
            QCOMPARE(ServerOuterRect(x, windows.at(n)), column.at(n));
        }
    }

    // The window manager's late report of a move the program made (as the main window's at
    // start-up) snaps nothing, even while a neighbour is seen a pixel off, as the toolkit sees a
    // window between a stale report of its rounded geometry and the report of its exact place.
    void aLateReportOfTheProgramsOwnMoveSnapsNothing() {
        if (!DesktopScaled()) {
            QSKIP("unscaled, the toolkit sees no window a pixel off its place");
        }
        ProgramFixture program({.realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows) && !SnapsPending(windows), Timeout);
        const QRect main = ServerOuterRect(x, MainForm);
        QPlatformWindow* below = windows.at(1)->windowHandle()->handle();
        const QRect exact = below->geometry();
        // The toolkit's view only: the server keeps the window where it is.
        below->QPlatformWindow::setGeometry(exact.translated(0, 1));
        QMoveEvent reported(MainForm->pos(), MainForm->pos());
        // Delivered as the window system's: sendEvent would mark it the program's own.
        QSpontaneKeyEvent::setSpontaneous(&reported);
        QCoreApplication::instance()->notify(MainForm, &reported);
        QVERIFY(MainForm->SnapPending());
        QTRY_VERIFY_WITH_TIMEOUT(!MainForm->SnapPending(), Timeout);
        below->QPlatformWindow::setGeometry(exact);
        QCOMPARE(MainForm->OuterRect(), main);
    }

    void snapsAreExact_data() {
        QTest::addColumn<QString>("edge");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("the bar's edge") << "left" << QPoint(5, 0);
        QTest::newRow("the bar's edge from under it") << "left" << QPoint(-6, 0);
        QTest::newRow("the right edge") << "right" << QPoint(-6, 0);
        QTest::newRow("the right edge, from past it") << "right" << QPoint(4, 0);
        QTest::newRow("the panel's edge") << "bottom" << QPoint(0, -5);
        QTest::newRow("the panel's edge, from under it") << "bottom" << QPoint(0, 5);
        QTest::newRow("the top") << "top" << QPoint(0, 6);
        QTest::newRow("right of a neighbour") << "beside" << QPoint(5, 3);
        QTest::newRow("below a neighbour") << "below" << QPoint(-4, 6);
    }

    // Moved by another program through the window manager, as a user's drag, to a place the given
    // offset away from an edge: it ends on the edge's exact pixel, whatever the scale rounds.
    void snapsAreExact() {
        QFETCH(QString, edge);
        QFETCH(QPoint, offset);
        ProgramFixture program({.settingsText = Positions({{1200, 300}, {300, 900}, {1700, 900}}),
                                .realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows), Timeout);
        TStdForm* moved = MainForm->SubForms.Items(2);
        const QRect neighbour = ServerOuterRect(x, MainForm);
        const QRect frame = ServerOuterRect(x, moved);
        const QPoint expected =
            edge == QLatin1String("left")     ? QPoint(WorkLeft, 700)
            : edge == QLatin1String("right")  ? QPoint(WorkRight - frame.width(), 700)
            : edge == QLatin1String("bottom") ? QPoint(1000, WorkBottom - frame.height())
            : edge == QLatin1String("top")    ? QPoint(1000, 0)
            : edge == QLatin1String("beside") ? QPoint(neighbour.right() + 1, neighbour.top())
                                              : QPoint(neighbour.left(), neighbour.bottom() + 1);
        // North-west gravity: the window manager places the frame's corner.
        const QPoint start = expected + offset;
        QVERIFY(Run(QStringLiteral("wmctrl"),
                    {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(Id(moved)),
                     QStringLiteral("-e"),
                     QStringLiteral("1,%1,%2,-1,-1").arg(start.x()).arg(start.y())}));
        QTRY_COMPARE_WITH_TIMEOUT(ServerOuterRect(x, moved).topLeft(), expected, Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows), Timeout);
        QCOMPARE(ServerOuterRect(x, moved).topLeft(), expected);
        program.Finish();
        QVERIFY2(program.SettingsText().contains(
                     QStringLiteral("Left=%1\nTop=%2\n").arg(expected.x()).arg(expected.y())),
                 qPrintable(program.SettingsText()));
    }

    // Positions that no snap touches, one with a negative Left and one hidden, come back to the
    // same pixel and are stored unchanged, start after start.
    void storedPositionsComeBackUnchangedEveryStart() {
        QString settings = Positions(
            {{-20, 301}, {1001, 333}, {1501, 77}, {301, 901}, {2001, 1203}, {777, 555}}, 5);
        const QStringList stored = StoredPositions(settings);
        for (int start = 0; start < 10; ++start) {
            ProgramFixture program({.settingsText = settings, .realScreen = true});
            const QList<TStdForm*> windows = RegisteredWindows();
            QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows), Timeout);
            const QRect main = ServerOuterRect(x, MainForm);
            QVERIFY2(
                AllowedPlaces(QPoint(-20, 301), main.size(), WorkArea()).contains(main.topLeft()),
                qPrintable(QStringLiteral("at %1,%2").arg(main.x()).arg(main.y())));
            program.Finish();
            settings = program.SettingsText();
            QCOMPARE(StoredPositions(settings), stored);
        }
    }

    void aFileFromAnotherScaleKeepsTheWindowsApartAndOnTheScreen_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("written at 100 %") << 1;
        QTest::newRow("written at 200 %") << 2;
    }

    void aFileFromAnotherScaleKeepsTheWindowsApartAndOnTheScreen() {
        QFETCH(int, scale);
        // As closed at that scale: a column at the bar, a window at the right edge and one at the
        // panel's edge, each of the outer size it had there (117 x 71 at 100 % in openbox's frame,
        // which is not scaled).
        const QMargins frame = ButtonWindowFrame();
        QVERIFY(!frame.isNull());
        const int width = 115 * scale + frame.left() + frame.right();
        const int height = 50 * scale + frame.top() + frame.bottom();
        const QString settings = Positions({{WorkLeft, 0},
                                            {WorkLeft, height},
                                            {WorkLeft, 2 * height},
                                            {WorkLeft, 3 * height},
                                            {WorkRight - width, 300},
                                            {900, WorkBottom - height}});
        ProgramFixture program({.settingsText = settings, .realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows), Timeout);
        QList<QRect> outer;
        for (const TStdForm* w : windows) {
            outer << ServerOuterRect(x, w);
            QVERIFY2(QRect(0, 0, WorkRight, WorkBottom).contains(outer.back()),
                     qPrintable(QStringLiteral("window %1 at %2,%3")
                                    .arg(w->Index)
                                    .arg(outer.back().x())
                                    .arg(outer.back().y())));
        }
        QVERIFY(!Overlapping(outer));
        // The column stays a column: each window where the one above ends, or apart from it.
        for (int n = 1; n < 4; ++n) {
            QCOMPARE(outer.at(n).left(), WorkLeft);
            QVERIFY(outer.at(n).top() >= outer.at(n - 1).bottom() + 1);
        }
    }

    // All six in a column at the bar, as closed at another scale: each window where it was
    // stored, or right below the one above it where it would reach into it, however long the
    // column.
    void aColumnOfSixFromAnotherScaleComesBackWhole_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("written at 100 %") << 1;
        QTest::newRow("written at 200 %") << 2;
    }

    void aColumnOfSixFromAnotherScaleComesBackWhole() {
        QFETCH(int, scale);
        const QMargins frame = ButtonWindowFrame();
        QVERIFY(!frame.isNull());
        const int height = 50 * scale + frame.top() + frame.bottom();
        QList<QPoint> column;
        for (int n = 0; n < 6; ++n) {
            column << QPoint(WorkLeft, n * height);
        }
        ProgramFixture program({.settingsText = Positions(column), .realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        QTRY_VERIFY_WITH_TIMEOUT(Settled(x, windows), Timeout);
        int below = 0;
        for (int n = 0; n < windows.size(); ++n) {
            const QRect outer = ServerOuterRect(x, windows.at(n));
            QCOMPARE(outer.topLeft(), QPoint(WorkLeft, std::max(column.at(n).y(), below)));
            below = outer.bottom() + 1;
        }
    }

    // The black ring of the active window covers the outermost pixels of its client area on the
    // server, all four sides and corners.
    void theActiveRingIsWhole() {
        ProgramFixture program(
            {.settingsText = Positions({{300, 300}, {700, 300}}), .realScreen = true});
        TStdForm* window = MainForm->SubForms.Items(0);
        QVERIFY(Activate(window));
        QTRY_VERIFY(window->Active);
        QScreen* screen = window->screen();
        QTRY_COMPARE_WITH_TIMEOUT(RingColor(screen->grabWindow(Id(window)).toImage(), 0), Black,
                                  Timeout);
        const QImage image = screen->grabWindow(Id(window)).toImage();
        QCOMPARE(image.size(), x.Size(Id(window)));
        // One of the toolkit's pixels wide, not more.
        QVERIFY(RingColor(image, qCeil(qGuiApp->devicePixelRatio())) != Black);
    }

private:
    XServer x;
};

QTEST_MAIN(ScaledDesktopTest)
#include "test_scaled_desktop.moc"
