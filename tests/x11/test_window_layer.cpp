#include "PaintedRing.h"
#include "ProgramFixture.h"
#include "UnitMain.h"

#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int Timeout = 10000;
constexpr uint32_t HalfOpaque = 0x7f7f7f7f;
constexpr uint32_t Opaque = 0xffffffff;

// The X server as another client sees it: a connection of the test's own, so that requests the
// program has not yet sent out are not seen.
class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

    xcb_window_t Root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    xcb_atom_t Atom(const char* name) const {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The 32-bit items of a property; nothing when the window lacks it.
    std::optional<std::vector<uint32_t>> Property(xcb_window_t window, const char* name) const {
        const auto cookie = xcb_get_property(connection_, 0, window, Atom(name),
                                             XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &free);
        if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32) {
            return std::nullopt;
        }
        const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
    }

    bool Viewable(xcb_window_t window) const {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
            xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr),
            &free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Where the window's client area lies on the screen.
    QPoint Position(xcb_window_t window) const {
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> reply(
            xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, window, Root(), 0, 0), nullptr),
            &free);
        return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-100000, -100000);
    }

private:
    xcb_connection_t* connection_;
};

xcb_window_t Id(const QWidget* w) {
    return static_cast<xcb_window_t>(w->winId());
}

// Settings that place the six windows in a row with gaps, so that none covers another.
QString SettingsApart(const QString& main = QString()) {
    QString text;
    for (int n = 0; n < 6; ++n) {
        text += QStringLiteral("[%1]\nLeft=%2\nTop=100\n").arg(n).arg(100 + 150 * n);
    }
    return text + QStringLiteral("[MAIN]\n") + main;
}

// Runs a tool to its end while the program goes on handling its events.
[[nodiscard]] bool Run(const QString& program, const QStringList& arguments,
                       QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(Timeout) ||
        !QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, Timeout)) {
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromUtf8(process.readAllStandardOutput());
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Gives a window the focus the way a user's click does: through the window manager.
[[nodiscard]] bool Activate(QWidget* w) {
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                QString::number(w->winId())}) &&
           QTest::qWaitFor([w] { return w->isActiveWindow(); }, Timeout);
}

[[nodiscard]] bool Raise(QWidget* w) {
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("windowraise"), QString::number(w->winId())});
}

// A terminal window of another program, below the button windows.
class OtherApplication {
public:
    OtherApplication() {
        const QString title =
            QStringLiteral("other-application-%1").arg(QCoreApplication::applicationPid());
        xterm_.start(QStringLiteral("xterm"),
                     {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                      QStringLiteral("40x8+300+400")});
        QString found;
        if (xterm_.waitForStarted(Timeout) &&
            Run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                 title},
                &found)) {
            window_ = found.split(u'\n', Qt::SkipEmptyParts).value(0);
        }
    }
    ~OtherApplication() {
        xterm_.kill();
        xterm_.waitForFinished(Timeout);
    }
    OtherApplication(const OtherApplication&) = delete;
    OtherApplication& operator=(const OtherApplication&) = delete;

    [[nodiscard]] bool Activate() {
        return !window_.isEmpty() &&
               Run(QStringLiteral("xdotool"),
                   {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_}) &&
               QTest::qWaitFor(
                   [] { return QGuiApplication::applicationState() == Qt::ApplicationInactive; },
                   Timeout);
    }

private:
    QProcess xterm_;
    QString window_;
};

// The window as it stands on the screen: its outermost ring of client pixels.
QString RingOnScreen(QWidget* w) {
    return RingColor(w->screen()->grabWindow(w->winId()).toImage(), 0);
}

} // namespace

class WindowLayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(x.Connected()); }

    void theAboveStateFollowsStayOnTopInPlace() {
        ProgramFixture program({.settingsText = SettingsApart()});
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        QTRY_VERIFY_WITH_TIMEOUT(AllAbove(windows, true), Timeout);
        std::vector<xcb_window_t> ids;
        QList<QPoint> places;
        for (TStdForm* w : windows) {
            ids.push_back(Id(w));
            places << x.Position(Id(w));
        }

        // A window raised by hand goes back into the order main, 1 ... 5.
        QVERIFY(Raise(MainForm));
        QTRY_COMPARE_WITH_TIMEOUT(Stacking(windows), (QList<int>{1, 2, 3, 4, 5, 0}), Timeout);
        MainForm->SetStayOnTop(true);
        QTRY_COMPARE_WITH_TIMEOUT(Stacking(windows), (QList<int>{0, 1, 2, 3, 4, 5}), Timeout);

        for (const bool flag : {false, true}) {
            MainForm->SetStayOnTop(flag);
            QTRY_VERIFY_WITH_TIMEOUT(AllAbove(windows, flag), Timeout);
            for (qsizetype i = 0; i < windows.size(); ++i) {
                QCOMPARE(Id(windows.at(i)), ids.at(static_cast<size_t>(i)));
                QVERIFY(x.Viewable(ids.at(static_cast<size_t>(i))));
                QCOMPARE(x.Position(ids.at(static_cast<size_t>(i))), places.at(i));
            }
        }
    }

    void windowsOutOfTheBandKeepTheirPlaces() {
        ProgramFixture program({.settingsText = SettingsApart(QStringLiteral("StayOnTop=0\n"))});
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        QVERIFY(Raise(MainForm));
        QTRY_COMPARE_WITH_TIMEOUT(Stacking(windows), (QList<int>{1, 2, 3, 4, 5, 0}), Timeout);

        // The program's requests reach the window manager before the later raise of window 3.
        MainForm->SetStayOnTop(false);
        QVERIFY(Raise(windows.at(3)));
        QTRY_COMPARE_WITH_TIMEOUT(Stacking(windows), (QList<int>{1, 2, 4, 5, 0, 3}), Timeout);
        QVERIFY(AllAbove(windows, false));
    }

    void windowsAreTranslucentWhileAnotherApplicationIsActive() {
        ProgramFixture program({.settingsText = SettingsApart()});
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        TStdForm* second = windows.at(2);
        TStdForm* fourth = windows.at(4);
        QVERIFY(Activate(second));
        QTRY_COMPARE_WITH_TIMEOUT(RingOnScreen(second), Black, Timeout);

        // Once the program knows whether it is active its windows show it on the server: the
        // changes do not wait for unrelated traffic to be sent.
        OtherApplication other;
        QVERIFY(other.Activate());
        QVERIFY(AllOpacity(windows, HalfOpaque));
        QVERIFY(AllAbove(windows, true));
        QVERIFY(second->Active);
        QCOMPARE(RingOnScreen(second), Black);

        QVERIFY(Activate(second));
        QVERIFY(AllOpacity(windows, Opaque));
        QVERIFY(AllAbove(windows, true));
        QVERIFY(second->Active);
        QCOMPARE(RingOnScreen(second), Black);

        // Back to another window: the frame moves, although the window left got no deactivation.
        QVERIFY(other.Activate());
        QVERIFY(AllOpacity(windows, HalfOpaque));
        QVERIFY(Activate(fourth));
        QVERIFY(AllOpacity(windows, Opaque));
        QVERIFY(AllAbove(windows, true));
        for (TStdForm* w : windows) {
            QCOMPARE(w->Active, w == fourth);
        }
        const QString background = second->palette().color(QPalette::Window).name();
        QTRY_COMPARE_WITH_TIMEOUT(RingOnScreen(second), background, Timeout);
        QCOMPARE(RingOnScreen(fourth), Black);
    }

    void aMessageBoxFromAWindowLeavesItsFrame() {
        ProgramFixture program({.settingsText = SettingsApart()});
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        TStdForm* first = windows.at(1);
        QVERIFY(Activate(first));
        QTRY_COMPARE_WITH_TIMEOUT(RingOnScreen(first), Black, Timeout);

        QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), QStringLiteral("text"),
                        QMessageBox::Ok, first);
        box.open();
        QTRY_VERIFY_WITH_TIMEOUT(box.isActiveWindow(), Timeout);
        QVERIFY(first->Active);
        // The box opens centred over the window; moved aside it uncovers the frame.
        box.move(600, 450);
        QTRY_COMPARE_WITH_TIMEOUT(RingOnScreen(first), Black, Timeout);

        box.accept();
        QTRY_VERIFY_WITH_TIMEOUT(first->isActiveWindow(), Timeout);
        for (TStdForm* w : windows) {
            QCOMPARE(w->Active, w == first);
        }
        QCOMPARE(RingOnScreen(first), Black);
    }

    void withoutStayOnTopDeactivationChangesNothing() {
        ProgramFixture program({.settingsText = SettingsApart(QStringLiteral("StayOnTop=0\n"))});
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        QVERIFY(Activate(windows.at(2)));
        std::vector<std::optional<std::vector<uint32_t>>> opacities;
        for (TStdForm* w : windows) {
            opacities.push_back(x.Property(Id(w), "_NET_WM_WINDOW_OPACITY"));
        }

        OtherApplication other;
        QVERIFY(other.Activate());
        // The program is inactive by now, so its deactivation has run.
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const auto& opacity = opacities.at(static_cast<size_t>(i));
            QVERIFY(!opacity || *opacity == std::vector<uint32_t>{Opaque});
            QCOMPARE(x.Property(Id(windows.at(i)), "_NET_WM_WINDOW_OPACITY"), opacity);
            QVERIFY(x.Viewable(Id(windows.at(i))));
        }
        QVERIFY(AllAbove(windows, false));
    }

private:
    // The six windows once the window manager has mapped them; none when it has not.
    QList<TStdForm*> ShownWindows() {
        const QList<TStdForm*> windows = RegisteredWindows();
        for (TStdForm* w : windows) {
            if (!QTest::qWaitForWindowExposed(w, Timeout)) {
                return {};
            }
        }
        return windows;
    }

    bool AllAbove(const QList<TStdForm*>& windows, bool above) const {
        const xcb_atom_t atom = x.Atom("_NET_WM_STATE_ABOVE");
        return !windows.isEmpty() && std::all_of(windows.begin(), windows.end(), [&](TStdForm* w) {
            const auto state = x.Property(Id(w), "_NET_WM_STATE");
            const bool has = state && std::find(state->begin(), state->end(), atom) != state->end();
            return has == above;
        });
    }

    bool AllOpacity(const QList<TStdForm*>& windows, uint32_t value) const {
        return !windows.isEmpty() && std::all_of(windows.begin(), windows.end(), [&](TStdForm* w) {
            return x.Property(Id(w), "_NET_WM_WINDOW_OPACITY") == std::vector<uint32_t>{value};
        });
    }

    // The numbers of the windows from the bottom of the window manager's stacking to the top.
    QList<int> Stacking(const QList<TStdForm*>& windows) const {
        QList<int> order;
        const auto stacking = x.Property(x.Root(), "_NET_CLIENT_LIST_STACKING");
        for (const uint32_t id : stacking.value_or(std::vector<uint32_t>{})) {
            for (TStdForm* w : windows) {
                if (Id(w) == id) {
                    order << w->Index;
                }
            }
        }
        return order;
    }

    XServer x;
};

QTEST_MAIN(WindowLayerTest)
#include "test_window_layer.moc"
