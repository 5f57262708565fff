// SPDX-License-Identifier: MIT
#include "PaintedRing.h"
#include "ProgramFixture.h"
#include "UnitMain.h"
#include "XDesktop.h"

#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace {

constexpr uint32_t HalfOpaque = 0x7f7f7f7f;
constexpr uint32_t Opaque = 0xffffffff;

// Whether the window manager stacks a window directly above a sibling when a client asks it
// (_NET_RESTACK_WINDOW); xfwm4 ignores the request.
bool ManagerRestacksOnRequest() {
    return qEnvironmentVariable("TESSARO_TEST_WM") != QLatin1String("xfwm4");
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

        // A window raised by hand goes back into the order main, 1 ... 5, each window stacked
        // directly above the one before it. xfwm4 takes no such restack from a client (and would
        // give the focus to a window raised instead): there the order stays as the user left it.
        QVERIFY(Raise(MainForm));
        QTRY_COMPARE_WITH_TIMEOUT(Stacking(windows), (QList<int>{1, 2, 3, 4, 5, 0}), Timeout);
        MainForm->SetStayOnTop(true);
        const QList<int> restacked = ManagerRestacksOnRequest() ? QList<int>{0, 1, 2, 3, 4, 5}
                                                                : QList<int>{1, 2, 3, 4, 5, 0};
        QTRY_COMPARE_WITH_TIMEOUT(Stacking(windows), restacked, Timeout);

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
        QList<TStdForm*> windows = RegisteredWindows();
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

    // The window as it stands on the screen: its outermost ring of client pixels. A compositing
    // window manager blends a translucent window with what lies below: there, the pixels the
    // window drew.
    QString RingOnScreen(QWidget* w) const {
        return RingColor(
            x.Compositing() ? x.Image(Id(w)) : w->screen()->grabWindow(w->winId()).toImage(), 0);
    }

    XServer x;
};

QTEST_MAIN(WindowLayerTest)
#include "test_window_layer.moc"
