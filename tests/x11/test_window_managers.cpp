// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "UnitMain.h"
#include "XDesktop.h"

#include <algorithm>

// What every window manager must do with the six windows (run under openbox, xfwm4, mutter and
// KWin): keep them on the screen and above another application, snap a window dragged by its
// caption where the drag ends, and give the focus to the window the user clicks.
class WindowManagersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(x.Connected()); }

    // First, as the program's first start in a session: window managers that prevent focus
    // stealing judge by what the user did last.
    void theMainWindowHasTheFocusAfterStartUp() {
        ProgramFixture program({.settingsText = SettingsApart(), .realScreen = true});
        QTRY_COMPARE_WITH_TIMEOUT(x.ActiveWindow(), Id(MainForm), Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->isActiveWindow(), Timeout);
    }

    void allSixStayAboveAnActiveApplication() {
        ProgramFixture program({.settingsText = SettingsApart(), .realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        QCOMPARE(windows.size(), 6);
        ExpectAllMapped(windows, QStringLiteral("after start-up"));

        OtherApplication other;
        QVERIFY(other.Activate());
        WaitForWindowManager(other);
        ExpectAllMapped(windows, QStringLiteral("with another application active"));
        const std::vector<uint32_t> stacking = x.Stacking();
        const auto below = std::find(stacking.begin(), stacking.end(), other.Window());
        QVERIFY(below != stacking.end());
        for (TStdForm* w : windows) {
            QVERIFY2(std::find(below, stacking.end(), Id(w)) != stacking.end(),
                     qPrintable(w->windowTitle() + QStringLiteral(" below the other application")));
        }
    }

    void aClickGivesTheClickedWindowTheFocus() {
        ProgramFixture program({.settingsText = SettingsApart(), .realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        OtherApplication other;
        QVERIFY(other.Activate());

        TStdForm* first = windows.at(1);
        const QPoint centre = x.Position(Id(first)) + QPoint(first->width(), first->height()) / 2;
        QVERIFY(Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                         QString::number(centre.x()), QString::number(centre.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(first->Active, Timeout);
        // The program has put its windows back on top by now, and the window manager has done it.
        WaitForWindowManager(other);
        QCOMPARE(x.ActiveWindow(), Id(first));
        QVERIFY(first->isActiveWindow());
        for (const TStdForm* w : windows) {
            QCOMPARE(w->Active, w == first);
        }
    }

    // Nothing of the program would bring a minimised window back: the window manager's minimise
    // (offered in the window menu) is undone at once.
    void aMinimisedWindowComesBackAtOnce() {
        ProgramFixture program({.settingsText = SettingsApart(), .realScreen = true});
        TStdForm* window = RegisteredWindows().at(3);
        const auto actions = x.Property(Id(window), "_NET_WM_ALLOWED_ACTIONS");
        if (actions && std::find(actions->begin(), actions->end(),
                                 x.Atom("_NET_WM_ACTION_MINIMIZE")) == actions->end()) {
            QSKIP("the window manager does not minimise such a window");
        }
        QSignalSpy states(window->windowHandle(), &QWindow::windowStateChanged);
        QVERIFY(Xdotool({QStringLiteral("windowminimize"), QString::number(Id(window))}));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(states.begin(), states.end(),
                                             [](const QList<QVariant>& args) {
                                                 return args.at(0).value<Qt::WindowState>() ==
                                                        Qt::WindowMinimized;
                                             }),
                                 Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isMinimized() && x.Viewable(Id(window)), Timeout);
    }

    void aCaptionDragSnapsWhereItEnds_data() {
        QTest::addColumn<QString>("target"); // what the dragged window ends against
        QTest::addColumn<QPoint>("offset");  // where the drag ends, from the snapped place
        QTest::addColumn<int>("top");        // where the window is stored, under the side bar
        // Each row's drag starts at a place of its own: two presses at one place in quick
        // succession are a double click to a window manager, and mutter starts no move on it.
        QTest::newRow("below the main window") << "main" << QPoint(4, 3) << 300;
        QTest::newRow("the work area's left edge") << "edge" << QPoint(5, 0) << 400;
    }

    // Window 2 dragged by its caption, as a user drags it, so that it ends a few pixels away from
    // a snapping place: it stands at that place on the screen and is saved there.
    void aCaptionDragSnapsWhereItEnds() {
        QFETCH(QString, target);
        QFETCH(QPoint, offset);
        QFETCH(int, top);
        // Stored under the side bar, where most window managers refuse to put it: the drag is
        // the user's all the same, and what is saved.
        const QString settings =
            SettingsApart().replace(QStringLiteral("[2]\nLeft=400\nTop=100"),
                                    QStringLiteral("[2]\nLeft=30\nTop=%1").arg(top));
        ProgramFixture program({.settingsText = settings, .realScreen = true});
        TStdForm* dragged = RegisteredWindows().at(2);
        // The drag starts where the window manager has put the window.
        QTRY_VERIFY_WITH_TIMEOUT(Placed(RegisteredWindows()), Timeout);
        const QRect main = x.OuterRect(Id(MainForm));
        const QRect start = x.OuterRect(Id(dragged));
        const QPoint snapped =
            target == "main" ? main.bottomLeft() + QPoint(0, 1) : QPoint(60, start.y() + 200);

        // The middle of the caption, clear of the buttons at either end. A window without one
        // is dragged by its middle with the key that makes a drag move the window: Super under
        // KWin, Alt under the others.
        const QMargins frame = x.FrameExtents(Id(dragged));
        const bool captioned = frame.top() > frame.bottom();
        const QPoint grip =
            captioned ? QPoint(35, frame.top() / 2) : start.center() - start.topLeft();
        const QString moveKey =
            qEnvironmentVariable("TESSARO_TEST_WM") == QLatin1String("kwin") ? "super" : "alt";
        const QPoint from = start.topLeft() + grip;
        const QPoint to = snapped + offset + grip;
        // A user drags a window that is there to see: once the window manager has activated it,
        // it is done with the maps and the activation of the program's start.
        QVERIFY(Activate(dragged));
        QVERIFY(Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                         QString::number(from.x()), QString::number(from.y())}));
        if (!captioned) {
            QVERIFY(Xdotool({QStringLiteral("keydown"), moveKey}));
        }
        QVERIFY(Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        constexpr int Steps = 8;
        for (int step = 1; step <= Steps; ++step) {
            const QPoint at = from + (to - from) * step / Steps;
            QVERIFY(Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                             QString::number(at.x()), QString::number(at.y())}));
        }
        QVERIFY(Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        if (!captioned) {
            QVERIFY(Xdotool({QStringLiteral("keyup"), moveKey}));
        }

        QTRY_COMPARE_WITH_TIMEOUT(x.OuterRect(Id(dragged)).topLeft(), snapped, Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(dragged->frameGeometry().topLeft(), snapped, Timeout);
        program.Finish();
        QCOMPARE(program.SavedPosition(2), snapped);
    }

    // Places a window manager may refuse (the screen's corner, under the side bar): where it puts
    // the windows instead is its choice, not the user's, and the file keeps the stored layout.
    void aPlaceTheWindowManagerChoseIsNotSaved() {
        const QList<QPoint> stored{{-1, -1},   {30, 300},  {300, 100},
                                   {500, 100}, {700, 100}, {700, 400}};
        QString text;
        for (int n = 0; n < stored.size(); ++n) {
            text += QStringLiteral("[%1]\nLeft=%2\nTop=%3\n")
                        .arg(n)
                        .arg(stored.at(n).x())
                        .arg(stored.at(n).y());
        }
        ProgramFixture program({.settingsText = text, .realScreen = true});
        const QList<TStdForm*> windows = RegisteredWindows();
        QTRY_VERIFY_WITH_TIMEOUT(Placed(windows), Timeout);
        program.Finish();
        QList<QPoint> saved;
        for (int n = 0; n < stored.size(); ++n) {
            saved << program.SavedPosition(n);
        }
        QCOMPARE(saved, stored);
    }

private:
    // Mapped, where the window manager puts them, and the reports of it handled.
    bool Placed(const QList<TStdForm*>& windows) const {
        return std::all_of(windows.begin(), windows.end(), [this](const TStdForm* w) {
            return x.Viewable(Id(w)) && !w->SnapPending();
        });
    }

    void ExpectAllMapped(const QList<TStdForm*>& windows, const QString& when) const {
        for (const TStdForm* w : windows) {
            QVERIFY2(x.Viewable(Id(w)),
                     qPrintable(w->windowTitle() + QStringLiteral(" hidden ") + when));
        }
    }

    // A window manager handles its requests in order: once it has moved the other application's
    // window, it has done what the requests before asked.
    void WaitForWindowManager(const OtherApplication& other) const {
        static int shift = 0;
        shift = 1 - shift;
        QVERIFY(Xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"),
                         QString::number(other.Window()), QString::number(300 + shift),
                         QStringLiteral("400")}));
    }

    XServer x;
};

QTEST_MAIN(WindowManagersTest)
#include "test_window_managers.moc"
