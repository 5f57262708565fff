// SPDX-License-Identifier: MIT
#include "PlatformServices.h"
#include "ProgramFixture.h"
#include "ScreenInfo.h"
#include "UnitMain.h"
#include "XDesktop.h"

#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace {

// A text property of a window as another X client reads it; "<unset>" when the window lacks it.
QByteArray TextProperty(const QWidget* window, const char* name) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection.get(),
            xcb_intern_atom(connection.get(), 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    if (!atom) {
        return "<no atom>";
    }
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection.get(),
                               xcb_get_property(connection.get(), 0,
                                                static_cast<xcb_window_t>(window->winId()),
                                                atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                               nullptr),
        &std::free);
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return "<unset>";
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Counts the window system's reports of exposures and moves that reach the program's windows, and
// how many button windows had been made at the first exposure.
class WindowReports final : public QObject {
public:
    WindowReports() { qApp->installEventFilter(this); }
    ~WindowReports() override { qApp->removeEventFilter(this); }
    int count = 0;
    std::optional<int> windowsMadeAtFirstExposure;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool report = event->type() == QEvent::Expose ||
                            (event->type() == QEvent::Move && event->spontaneous());
        if (report && (qobject_cast<TStdForm*>(watched) != nullptr ||
                       qobject_cast<QWindow*>(watched) != nullptr)) {
            ++count;
            if (!windowsMadeAtFirstExposure && event->type() == QEvent::Expose &&
                StdForms != nullptr) {
                windowsMadeAtFirstExposure = StdForms->Count();
            }
        }
        return false;
    }
};

} // namespace

// Where the windows stand under a real window manager (work area 60,0 1220x770 on a 1280x800
// screen, with the frames that manager draws): captions, loaded positions, and hidden windows
// among the others.
class WindowPlacesTest : public QObject {
    Q_OBJECT

private slots:
    void theCaptionIsExactlyTheTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << "";
        QTest::newRow("modified mark") << "x[*]y";
        QTest::newRow("mark alone") << "[*]";
        QTest::newRow("two marks") << "[*][*]";
        QTest::newRow("Japanese") << "論文 [*] 第1稿";
        QTest::newRow("plain") << "LATEX";
    }

    // Shown at start-up, set later, and hidden since start-up until shown.
    void theCaptionIsExactlyTheTitle() {
        QFETCH(QString, title);
        ProgramFixture program(
            {.settingsText =
                 QStringLiteral("[1]\nFormTitle=%1\n[2]\nFormTitle=%1\nVisible=0\n").arg(title),
             .realScreen = true});
        TStdForm* shown = MainForm->SubForms.Items(0);
        TStdForm* hidden = MainForm->SubForms.Items(1);
        QCOMPARE(shown->Title, title);
        QTRY_COMPARE_WITH_TIMEOUT(TextProperty(shown, "_NET_WM_NAME"), title.toUtf8(), Timeout);

        MainForm->SetTitle(title);
        QTRY_COMPARE_WITH_TIMEOUT(TextProperty(MainForm, "_NET_WM_NAME"), title.toUtf8(), Timeout);

        hidden->show();
        QVERIFY(QTest::qWaitForWindowExposed(hidden));
        QTRY_COMPARE_WITH_TIMEOUT(TextProperty(hidden, "_NET_WM_NAME"), title.toUtf8(), Timeout);
    }

    // Start-up hands the window system's mapping and placing back to the event loop: a start that
    // waited for them in a loop of its own would run the program's handlers, and whatever the
    // reports trigger, before it returned.
    void startUpWaitsForTheWindowSystemInNoLoopOfItsOwn() {
        WindowReports reports;
        ProgramFixture program({.settingsText = QStringLiteral("[2]\nLeft=400\nTop=300\n"),
                                .realScreen = true,
                                .waitForStart = false});
        QCOMPARE(reports.count, 0);
        QVERIFY(!MainForm->Started());
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->Started(), Timeout);
        QVERIFY(reports.count > 0);
        QCOMPARE(StdForms->Count(), 6);
        for (const TStdForm* window : RegisteredWindows()) {
            QCOMPARE(window->frameGeometry(), XServer().OuterRect(Id(window)));
        }
        QCOMPARE(StdForms->Items(2)->pos(), QPoint(400, 300));
    }

    void aStoredPositionIsTestedAsAWhole_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("leftFromEdge"); // past the least Left that fits with the frame
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("leftKept"); // else the window system's place
        QTest::addColumn<bool>("topKept");
        QTest::newRow("main, left a pixel too far off the screen")
            << 0 << -1 << true << 300 << false << true;
        QTest::newRow("main, left just on the screen with its frame")
            << 0 << 0 << true << 300 << true << true;
        QTest::newRow("second, left off the screen") << 2 << 5000 << false << 300 << false << true;
        QTest::newRow("second, top above the screen") << 2 << 500 << false << -3 << true << false;
        QTest::newRow("second, top below the screen") << 2 << 500 << false << 791 << true << false;
    }

    // A coordinate that fails its test keeps the place the window system gives the window, and
    // the other coordinate is loaded all the same; the file keeps what was loaded.
    void aStoredPositionIsTestedAsAWhole() {
        QFETCH(int, index);
        QFETCH(int, left);
        QFETCH(bool, leftFromEdge);
        QFETCH(int, top);
        QFETCH(bool, leftKept);
        QFETCH(bool, topKept);
        const auto settings = [index](int l, int t) {
            return QStringLiteral("[%1]\nLeft=%2\nTop=%3\n").arg(index).arg(l).arg(t);
        };
        // Where the window system puts the window when both coordinates fail.
        QPoint placed;
        int outerWidth = 0;
        {
            ProgramFixture unplaced({.settingsText = settings(5000, -3), .realScreen = true});
            placed = StdForms->Items(index)->pos();
            outerWidth = XServer().OuterRect(Id(StdForms->Items(index))).width();
        }
        // Qt's place before the first showing is not the window system's.
        QVERIFY(placed.x() != 0 && placed.y() != 0);
        if (leftFromEdge) {
            // Ten pixels of the window on the screen, with the frame this window manager draws.
            left += 10 - outerWidth;
        }
        ProgramFixture program({.settingsText = settings(left, top), .realScreen = true});
        const TStdForm* window = StdForms->Items(index);
        const QRect outer = window->frameGeometry();
        // The frame the program knows is the one the window manager drew.
        QCOMPARE(outer, XServer().OuterRect(Id(window)));
        QCOMPARE(outer.size() - window->size(),
                 MainForm->frameGeometry().size() - MainForm->size());
        const QPoint expected(leftKept ? left : placed.x(), topKept ? top : placed.y());
        // Most window managers move a window off the work area into it: their choice, which the
        // file does not take.
        if (QGuiApplication::primaryScreen()->availableGeometry().contains(
                QRect(expected, outer.size()))) {
            QCOMPARE(outer.topLeft(), expected);
        }
        // As the user ends the program: the main window saves its own section as it closes.
        QVERIFY(MainForm->close());
        program.Finish();
        QCOMPARE(program.SavedPosition(index), expected);
    }

    // Where the window manager foresees the frame a window will have, the six windows are made
    // and shown together: none waits for the window system to show the one before it.
    void theWindowsAreShownWithoutWaitingForEachOther() {
        const XServer x;
        const auto supported =
            x.Property(x.Root(), "_NET_SUPPORTED").value_or(std::vector<uint32_t>{});
        if (std::find(supported.begin(), supported.end(), x.Atom("_NET_REQUEST_FRAME_EXTENTS")) ==
            supported.end()) {
            QSKIP("the window manager foresees no frame");
        }
        WindowReports reports;
        ProgramFixture program({.realScreen = true, .waitForStart = false});
        QTRY_VERIFY_WITH_TIMEOUT(MainForm->Started(), Timeout);
        QCOMPARE(reports.windowsMadeAtFirstExposure, 6);
    }

    // A window hidden since start-up snaps its stored position to its neighbour with its outer
    // size, the others snap to it with that size, and once shown it touches both exactly.
    void aHiddenWindowTakesItsPlaceInTheColumn() {
        // The outer size under this window manager's frame.
        QSize outer;
        {
            ProgramFixture probe({.realScreen = true});
            outer = MainForm->frameGeometry().size();
            QCOMPARE(MainForm->frameGeometry(), XServer().OuterRect(Id(MainForm)));
        }
        const int height = outer.height();
        // Window 2 below window 1 with a gap of 4 and 3 pixels to the right of it; window 3 stored
        // 5 pixels below where window 2's outer bottom will be.
        ProgramFixture program({.settingsText = QStringLiteral("[1]\nLeft=400\nTop=100\n"
                                                               "[2]\nLeft=403\nTop=%1\nVisible=0\n"
                                                               "[3]\nLeft=400\nTop=%2\n")
                                                    .arg(100 + height + 4)
                                                    .arg(100 + 2 * height + 5),
                                .realScreen = true});
        QCOMPARE(MainForm->frameGeometry().size(), outer);
        TStdForm* above = MainForm->SubForms.Items(0);
        TStdForm* hidden = MainForm->SubForms.Items(1);
        TStdForm* below = MainForm->SubForms.Items(2);
        QVERIFY(!hidden->isVisible());
        QCOMPARE(above->pos(), QPoint(400, 100));
        QCOMPARE(hidden->OuterRect(), QRect(QPoint(400, 100 + height), outer));
        QCOMPARE(below->pos(), QPoint(400, 100 + 2 * height));

        hidden->show();
        QVERIFY(QTest::qWaitForWindowExposed(hidden));
        QTRY_COMPARE_WITH_TIMEOUT(hidden->frameGeometry(), QRect(QPoint(400, 100 + height), outer),
                                  Timeout);
        QCOMPARE(above->pos(), QPoint(400, 100));
        QCOMPARE(below->pos(), QPoint(400, 100 + 2 * height));
    }
};

QTEST_MAIN(WindowPlacesTest)
#include "test_window_places.moc"
