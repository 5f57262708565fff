// SPDX-License-Identifier: MIT
#include "PlatformServices.h"
#include "ProgramFixture.h"
#include "QtMessageSink.h"
#include "RunSupport.h"
#include "UnitLog.h"
#include "UnitMain.h"
#include "UnitWholeConfig.h"
#include "XDesktop.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <functional>
#include <stdexcept>

namespace {

// Drives the program's windows under a real window manager and checks from a second X connection
// how they are stacked, which has the focus and how they are framed. A typical test builds a
// ProgramFixture, waits in ShownWindows until the windows are exposed, then triggers a menu action
// inside WhileModalOpen, whose callback examines the modal window through the ExpectOnTop helpers.
// The window manager and the program act asynchronously, so checks that follow a change poll the
// server until it shows. A failed check leaves just the helper or callback it stands in, so
// results needed later are carried out in flags such as `opened`.
constexpr uint32_t Opaque = 0xffffffff;

// What the program's windows are called in failure messages.
QString Name(const QWidget* w) {
    if (const auto* form = qobject_cast<const TStdForm*>(w)) {
        return QStringLiteral("window %1").arg(form->Index);
    }
    if (qobject_cast<const TLogForm*>(w) != nullptr) {
        return QStringLiteral("log viewer");
    }
    if (qobject_cast<const QMessageBox*>(w) != nullptr) {
        return QStringLiteral("message box \"%1\"").arg(w->windowTitle());
    }
    return QStringLiteral("\"%1\"").arg(w->windowTitle());
}

} // namespace

// Message boxes, settings dialogs and log viewers against the button windows in the stay-on-top
// band and another application's window, as the window manager stacks them.
class ModalLayersTest : public QObject {
    Q_OBJECT

private slots:
    // When this fails, Qt Test runs none of the tests, which would otherwise query a dead
    // connection through x.
    void initTestCase() { QVERIFY(x.Connected()); }

    void aMessageBoxOpensOnTopOfEveryWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("ordinary name") << QStringLiteral("missing.tex");
        QTest::newRow("name that looks like markup") << QStringLiteral("<b>x</b> & <i>y</i>.tex");
    }

    // The error message of a window's action, while a log viewer of another window is open.
    void aMessageBoxOpensOnTopOfEveryWindow() {
        QFETCH(QString, name);
        ProgramFixture program({.settingsText = SettingsApart(), .realScreen = true});
        RealMessageBoxes realBoxes;
        OtherApplication other;
        // Puts the program in the background first, so that the later activation has to bring its
        // windows back over a foreign one.
        QVERIFY(other.Activate());
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        SourceFolder src;
        TLogForm* viewer = OpenViewer(MainForm, src);
        QVERIFY(viewer != nullptr);
        // The focus lies on a viewer that belongs to a different window than the one raising the
        // error, so the box has to take it from a window that is not its owner.
        QVERIFY(Activate(viewer));

        TStdForm* fifth = windows.at(5);
        // The answer queued for the open action names a file that is never made in src, which is
        // what brings up the error box.
        program.platform.files.answers.push_back(src.Path() + name);
        const bool opened = WhileModalOpen([fifth] { fifth->MenuItemOpen->trigger(); },
                                           [&](QWidget* box) {
                                               ExpectOnTopAndFocused(box, fifth);
                                               ExpectCentred(box);
                                               ExpectPlainText(box, name);
                                           });
        // The callback does not run when no window opens, so without this check the test would
        // pass having examined nothing.
        QVERIFY(opened);
    }

    void anErrorIsReportedOnTopOfTheDialog_data() {
        QTest::addColumn<bool>("failedLink");
        QTest::newRow("terminal setting that cannot be written on OK") << false;
        QTest::newRow("link whose launch fails") << true;
    }

    // An error raised in the program-wide dialog is reported over the dialog, above the band and
    // another application's window; the dialog stays open.
    void anErrorIsReportedOnTopOfTheDialog() {
        QFETCH(bool, failedLink);
        // The row without the link puts the settings below a folder called missing, so that
        // writing them on OK fails. The link row uses a plain name, which leaves the launch as the
        // one thing to go wrong.
        ProgramFixture program({.settingsName = failedLink
                                                    ? QStringLiteral("tessaro.INI")
                                                    : QStringLiteral("missing/tessaro.INI")});
        program.platform.launcher.fail = [] {
            throw std::runtime_error("no opener");
        };
        RealMessageBoxes realBoxes;
        OtherApplication other;
        QVERIFY(other.Activate());
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        TStdForm* second = windows.at(2);
        QVERIFY(Activate(second));

        // Set inside the outer callback and checked after both windows have closed; it stays false
        // when the box never opened or the callback stopped before raising the error.
        bool reported = false;
        const auto raiseError = [failedLink](TWholeConfigForm* form) {
            if (failedLink) {
                // The page has to be the current one for the label to be on show when the click is
                // sent to it.
                form->PageControl1->setCurrentWidget(form->TabSheetVersion);
                QTest::mouseClick(form->LabelHP, Qt::LeftButton);
            } else {
                form->ButtonOK->click();
            }
        };
        const bool opened = WhileModalOpen(
            [second] { second->MenuItemWholeConfig->trigger(); },
            [&](QWidget* dialog) {
                ExpectOnTopAndFocused(dialog, second);
                auto* form = qobject_cast<TWholeConfigForm*>(dialog);
                QVERIFY(form != nullptr);
                // The settings dialog is itself the active modal window until the box appears.
                // Passing it as `under` keeps the inner call from taking the dialog for the box,
                // examining it and closing it.
                reported = WhileModalOpen(
                    [&] { raiseError(form); },
                    [&](QWidget* box) {
                        QCOMPARE(box->windowTitle(), QStringLiteral("Tessaro"));
                        ExpectOnTopAndFocused(box, dialog);
                        // ExpectOnTopAndFocused proves only that the box is topmost. These pairs
                        // fix the order beneath it: the other application and the six windows
                        // below the dialog, the dialog below the box.
                        QVERIFY2(Below(Id(dialog), Id(box)), qPrintable(Stacking()));
                        QVERIFY2(Below(other.Window(), Id(dialog)), qPrintable(Stacking()));
                        for (const TStdForm* w : windows) {
                            QVERIFY2(Below(Id(w), Id(dialog)), qPrintable(Stacking()));
                        }
                    },
                    dialog);
                // The box has not been closed yet at the first look above, but here it has: its
                // rejection must end the box alone and leave the dialog open.
                QVERIFY(dialog->isVisible());
            });
        QVERIFY(opened);
        QVERIFY(reported);
    }

    // At shut-down the windows are still shown when the report of a failed write opens.
    void aFailedWriteAtShutDownIsReportedOnTop() {
        ProgramFixture program({.settingsName = QStringLiteral("missing/tessaro.INI")});
        RealMessageBoxes realBoxes;
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        // A window where the box opens, raised above the others.
        windows.at(4)->move(580, 370);
        QVERIFY(Raise(windows.at(4)));
        // Finish does not return until the box is closed, so the look at it happens from within
        // the shut-down. No owner is demanded of the box here.
        const bool opened =
            WhileModalOpen([&program] { program.Finish(); },
                           [&](QWidget* box) { ExpectOnTopAndFocused(box, nullptr); });
        QVERIFY(opened);
    }

    void theSettingsDialogsStayAboveTheBand_data() {
        QTest::addColumn<bool>("stayOnTop");
        QTest::addColumn<bool>("wholeProgram");
        QTest::newRow("program-wide, on top") << true << true;
        QTest::newRow("program-wide, not on top") << false << true;
        QTest::newRow("this window, on top") << true << false;
    }

    // Whatever is toggled while a settings dialog is open, it stays above the windows it blocks.
    void theSettingsDialogsStayAboveTheBand() {
        QFETCH(bool, stayOnTop);
        QFETCH(bool, wholeProgram);
        // The extra line lands in the [MAIN] section, which SettingsApart writes last. The rows
        // named \"on top\" add nothing there and rely on the program's default.
        ProgramFixture program({.settingsText = SettingsApart(
                                    stayOnTop ? QString() : QStringLiteral("StayOnTop=0\n"))});
        OtherApplication other;
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        TStdForm* first = windows.at(1);
        QVERIFY(Activate(first));

        const bool opened = WhileModalOpen(
            [first, wholeProgram] {
                (wholeProgram ? first->MenuItemWholeConfig : first->MenuItemConfigure)->trigger();
            },
            [&](QWidget* dialog) {
                ExpectOnTopAndFocused(dialog, first);
                // The program's return from another application restacks the band.
                MainForm->SetStayOnTop(MainForm->StayOnTop);
                ExpectOnTop(dialog, QStringLiteral("after the band was restacked"));
                auto* form = qobject_cast<TWholeConfigForm*>(dialog);
                // The dialog for a single window has none of the controls used below, so its row
                // ends after the restacking check.
                if (form == nullptr) {
                    return;
                }
                // Two clicks try both directions and end where they began: on, off, on in the
                // first row and off, on, off in the second.
                for (int click = 0; click < 2; ++click) {
                    form->ChkboxStayOnTop->click();
                    const bool band = form->ChkboxStayOnTop->isChecked();
                    // Waits until the server shows the new state on all six windows. Checking the
                    // dialog sooner could pass on the stacking from before the click.
                    QTRY_VERIFY_WITH_TIMEOUT(
                        std::all_of(windows.begin(), windows.end(),
                                    [&](TStdForm* w) {
                                        return x.HasState(Id(w), "_NET_WM_STATE_ABOVE") == band;
                                    }),
                        Timeout);
                    ExpectOnTop(dialog, band ? QStringLiteral("after the band was turned on")
                                             : QStringLiteral("after the band was turned off"));
                }
                QListWidgetItem* third = form->WindowCheckListBox->item(3);
                third->setCheckState(Qt::Unchecked);
                // Unmapping and mapping reach the server later than the click on the item, so each
                // is awaited before the stacking is looked at.
                QTRY_VERIFY_WITH_TIMEOUT(!x.Viewable(Id(windows.at(3))), Timeout);
                ExpectOnTop(dialog, QStringLiteral("after window 3 was hidden"));
                third->setCheckState(Qt::Checked);
                QTRY_VERIFY_WITH_TIMEOUT(x.Viewable(Id(windows.at(3))), Timeout);
                ExpectOnTop(dialog, QStringLiteral("after window 3 was shown again"));
            });
        QVERIFY(opened);
    }

    // A window manager that still offers to minimise a dialog does not leave the program blocked.
    void aMinimisedDialogComesBack() {
        ProgramFixture program({.settingsText = SettingsApart()});
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        TStdForm* first = windows.at(1);
        QVERIFY(Activate(first));

        bool offered = true;
        const bool opened = WhileModalOpen(
            [first] { first->MenuItemWholeConfig->trigger(); },
            [&](QWidget* dialog) {
                ExpectOnTopAndFocused(dialog, first);
                // Some window managers (mutter) never minimise a dialog.
                const auto actions = x.Property(Id(dialog), "_NET_WM_ALLOWED_ACTIONS");
                // A window without the property counts as offering to minimise, so the attempt is
                // then made rather than skipped.
                offered =
                    !actions || std::find(actions->begin(), actions->end(),
                                          x.Atom("_NET_WM_ACTION_MINIMIZE")) != actions->end();
                if (!offered) {
                    return;
                }
                // The spy starts before the request because Xdotool handles events while it waits:
                // the dialog may be minimised and restored before it returns, and reading the
                // state afterwards would miss that.
                QSignalSpy states(dialog->windowHandle(), &QWindow::windowStateChanged);
                QVERIFY(Xdotool({QStringLiteral("windowminimize"), QString::number(Id(dialog))}));
                QTRY_VERIFY_WITH_TIMEOUT(
                    std::any_of(states.begin(), states.end(),
                                [](const QList<QVariant>& args) {
                                    return args.at(0).value<Qt::WindowState>() ==
                                           Qt::WindowMinimized;
                                }),
                    Timeout);
                // Being mapped again is not enough: the hidden state must be gone too, and the
                // window that owns the dialog must be back as well.
                QTRY_VERIFY_WITH_TIMEOUT(x.Viewable(Id(dialog)) && x.Viewable(Id(first)) &&
                                             !x.HasState(Id(dialog), "_NET_WM_STATE_HIDDEN"),
                                         Timeout);
                ExpectOnTopAndFocused(dialog, first);
            });
        QVERIFY(opened);
        // QSKIP leaves only the function it stands in, so it cannot be used inside the callback.
        // It follows the check of `opened`, so that a dialog that never came up is a failure and
        // not a skip.
        if (!offered) {
            QSKIP("the window manager does not minimise a dialog");
        }
    }

    // The log viewer is an ordinary window: another application activated over it covers it,
    // while the band stays above both.
    void theLogViewerIsAnOrdinaryWindow() {
        ProgramFixture program({.settingsText = SettingsApart(), .realScreen = true});
        OtherApplication other;
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        SourceFolder src;
        TLogForm* viewer = OpenViewer(windows.at(2), src);
        QVERIFY(viewer != nullptr);
        QVERIFY(Activate(viewer));
        QVERIFY2(!x.HasState(Id(viewer), "_NET_WM_STATE_ABOVE"), qPrintable(Stacking()));
        // With this property the window manager would treat the viewer as belonging to its button
        // window and keep it above that window, so the link between them exists in Qt alone.
        QVERIFY(!x.Property(Id(viewer), "WM_TRANSIENT_FOR").has_value());

        QVERIFY(other.Activate());
        QTRY_VERIFY2_WITH_TIMEOUT(Below(Id(viewer), other.Window()), qPrintable(Stacking()),
                                  Timeout);
        for (TStdForm* w : windows) {
            QVERIFY2(Below(other.Window(), Id(w)), qPrintable(Stacking()));
        }
        // Owned by its button window all the same.
        QCOMPARE(viewer->parentWidget(), windows.at(2));
    }

    // Every activation puts all six windows back in the band, even one the window manager took
    // out of it.
    void activationPutsEveryWindowBackInTheBand() {
        ProgramFixture program({.settingsText = SettingsApart()});
        OtherApplication other;
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        const QString third = QString::number(Id(windows.at(3)));
        // wmctrl asks the window manager from outside, so the program itself has not chosen to
        // take the window out of the band.
        QVERIFY(
            Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), third,
                                           QStringLiteral("-b"), QStringLiteral("remove,above")}));
        QTRY_VERIFY_WITH_TIMEOUT(!x.HasState(Id(windows.at(3)), "_NET_WM_STATE_ABOVE"), Timeout);
        QVERIFY(other.Activate());
        // Shows that window 3 has really become an ordinary window that another one can cover, so
        // its return to the band below means something.
        QTRY_VERIFY2_WITH_TIMEOUT(Below(Id(windows.at(3)), other.Window()), qPrintable(Stacking()),
                                  Timeout);

        // Window 1 is activated, not window 3, so that window 3 can only come back through the
        // program restoring the whole band.
        QVERIFY(Activate(windows.at(1)));
        QTRY_VERIFY2_WITH_TIMEOUT(std::all_of(windows.begin(), windows.end(),
                                              [&](TStdForm* w) {
                                                  return x.HasState(Id(w), "_NET_WM_STATE_ABOVE") &&
                                                         Below(other.Window(), Id(w));
                                              }),
                                  qPrintable(Stacking()), Timeout);
    }

    // The window the window manager activates during start-up shows the frame without a click.
    void theActiveFrameShowsFromStartUp() {
        ProgramFixture program({.settingsText = SettingsApart()});
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TStdForm*>(QApplication::activeWindow()) != nullptr,
                                 Timeout);
        // Which window is activated at start-up is up to the window manager, so the test asks Qt
        // and then expects exactly that one to be marked.
        const auto* active = qobject_cast<TStdForm*>(QApplication::activeWindow());
        QTRY_VERIFY_WITH_TIMEOUT(active->Active, Timeout);
        for (TStdForm* w : RegisteredWindows()) {
            QCOMPARE(w->Active, w == active);
        }
    }

    // Dragging a window by its caption keeps the program active: no window turns translucent,
    // also where the window manager grabs the keyboard for the move and so takes the focus.
    void aCaptionDragChangesNoOpacity() {
        ProgramFixture program({.settingsText = SettingsApart()});
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        TStdForm* second = windows.at(2);
        QVERIFY(Activate(second));
        QSignalSpy states(qApp, &QGuiApplication::applicationStateChanged);

        // The window manager starts a move at the first motion after the press, then follows.
        const QPoint client = x.Position(Id(second));
        const QMargins frame = x.FrameExtents(Id(second));
        // Clear of the buttons, which KWin's Breeze puts from the middle on.
        const QPoint caption = client + QPoint(35 - frame.left(), -frame.top() / 2);
        QVERIFY(MovePointer(caption));
        QVERIFY(Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        QVERIFY(MovePointer(caption + QPoint(0, 10)));
        for (int step = 1; step <= 3; ++step) {
            QVERIFY(MovePointer(caption + QPoint(0, 40 * step)));
            QTRY_COMPARE_WITH_TIMEOUT(x.Position(Id(second)), client + QPoint(0, 40 * step),
                                      Timeout);
        }
        // Qt takes a focus loss as final when no focus comes back within 100 ms.
        QTest::qWait(300);
        QVERIFY(Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_COMPARE_WITH_TIMEOUT(
            second->pos(), client + QPoint(0, 120) - QPoint(frame.left(), frame.top()), Timeout);

        for (const QList<QVariant>& args : states) {
            QVERIFY(args.at(0).value<Qt::ApplicationState>() != Qt::ApplicationInactive);
        }
        for (TStdForm* w : windows) {
            const auto opacity = x.Property(Id(w), "_NET_WM_WINDOW_OPACITY");
            QVERIFY(!opacity || *opacity == std::vector<uint32_t>{Opaque});
        }
    }

    // The drop hint shows while another application is active, as during a drag from it.
    void tooltipsShowOnInactiveWindows() {
        ProgramFixture program({.settingsText = SettingsApart()});
        const QList<TStdForm*> windows = ShownWindows();
        QCOMPARE(windows.size(), 6);
        OtherApplication other;
        QVERIFY(other.Activate());
        const QPoint centre = x.Position(Id(windows.at(4))) + QPoint(20, 10);
        QVERIFY(Xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                         QString::number(centre.y())}));
        // A pointer that already stood at the target gets no motion from the first command; this
        // nudge of one pixel makes sure the window sees one.
        QVERIFY(Xdotool(
            {QStringLiteral("mousemove_relative"), QStringLiteral("1"), QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), Timeout);
        QCOMPARE(QToolTip::text(), QStringLiteral("ファイルをドロップしてください"));
        // Rules out that the hint appeared only because the pointer's arrival had made the program
        // active.
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
    }

private:
    // With --sync the tool returns once the pointer has moved, so a press sent next lands at the
    // new place.
    [[nodiscard]] static bool MovePointer(QPoint to) {
        return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                        QString::number(to.x()), QString::number(to.y())});
    }

    // The real message boxes instead of the fixture's recording ones, until the test's end.
    class RealMessageBoxes {
    public:
        // Declare this after the ProgramFixture: it is then destroyed first and puts the recording
        // sink back while the fixture still exists. The platform holds a plain pointer to real_,
        // which is valid only as long as this object.
        RealMessageBoxes() : recording_(Platform().messages) { Platform().messages = &real_; }
        ~RealMessageBoxes() { Platform().messages = recording_; }
        RealMessageBoxes(const RealMessageBoxes&) = delete;
        RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;

    private:
        QtMessageSink real_;
        MessageSink* recording_;
    };

    // The six windows once the window manager has mapped them; none when it has not.
    static QList<TStdForm*> ShownWindows() {
        QList<TStdForm*> windows = RegisteredWindows();
        for (TStdForm* w : windows) {
            // One window that is not exposed in time empties the whole result, so the callers'
            // comparison with 6 fails before any window is used.
            if (!QTest::qWaitForWindowExposed(w, Timeout)) {
                return {};
            }
        }
        return windows;
    }

    // Runs the window's program on a new source file and opens the log it wrote.
    static TLogForm* OpenViewer(TStdForm* w, const SourceFolder& src) {
        w->SetSourceFile(src.Make(QStringLiteral("x.tex")).toStdString());
        w->MenuItemExecute->trigger();
        // The log is written by the test itself, under the base name of the source, and has to be
        // there before the menu item that opens it is triggered.
        src.Make(QStringLiteral("x.log"), "log");
        w->MenuItemLog->trigger();
        TLogForm* viewer = w->LogForm;
        return viewer != nullptr && QTest::qWaitForWindowExposed(viewer, Timeout) ? viewer
                                                                                  : nullptr;
    }

    // Runs action, which opens a modal window and returns once it is closed. While the window
    // (other than under) is open and shown, look runs on it; then the window is closed.
    // Returns whether one opened.
    static bool WhileModalOpen(const std::function<void()>& action,
                               const std::function<void(QWidget*)>& look,
                               QWidget* under = nullptr) {
        bool opened = false;
        QTimer timer;
        timer.setSingleShot(true);
        // action blocks in the modal window's own event loop, so the look has to come from a timer
        // that fires inside that loop. Capturing locals by reference works because they outlive
        // the timer's last call: the handler ends before action returns.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = nullptr;
            opened = QTest::qWaitFor(
                [&] {
                    modal = QApplication::activeModalWidget();
                    // The zero timeout only asks whether the window is exposed already; the
                    // waiting is left to the outer loop, which also fetches the active modal
                    // window afresh each time.
                    return modal != nullptr && modal != under &&
                           QTest::qWaitForWindowExposed(modal, 0);
                },
                Timeout);
            if (opened) {
                look(modal);
                // Ends the modal loop so that action can return. It is reached even when a check
                // in look failed, since that leaves only the callback. The window must be a
                // QDialog, as message boxes and the settings dialogs are.
                qobject_cast<QDialog*>(modal)->done(QDialog::Rejected);
            }
        });
        timer.start(0);
        action();
        return opened;
    }

    // The managed windows from the bottom up, named.
    QString Stacking() const {
        QStringList names;
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (const uint32_t id : x.Stacking()) {
            // Widgets without a window handle are passed over before Id is called, because winId()
            // would create a native window for them.
            const auto found = std::find_if(widgets.begin(), widgets.end(), [id](QWidget* w) {
                return w->windowHandle() != nullptr && Id(w) == id;
            });
            names << (found != widgets.end()
                          ? Name(*found)
                          : QStringLiteral("other application 0x%1").arg(id, 0, 16));
        }
        return QStringLiteral("stacking from the bottom up: ") + names.join(QStringLiteral(", "));
    }

    // Whether lower is stacked below upper.
    bool Below(xcb_window_t lower, xcb_window_t upper) const {
        const std::vector<uint32_t> order = x.Stacking();
        const auto l = std::find(order.begin(), order.end(), lower);
        const auto u = std::find(order.begin(), order.end(), upper);
        // Positions count from the bottom: with the order other, window 1, dialog, the first is
        // below the last since 0 < 2. A window missing from the list gives false either way round,
        // so false does not mean that lower is above.
        return l != order.end() && u != order.end() && l < u;
    }

    void ExpectOnTop(QWidget* w, const QString& when) {
        // The last entry is the topmost window; the test for an empty list comes first because
        // back() needs an element. Id is asked again on each try, as Qt may replace the X window
        // meanwhile.
        QTRY_VERIFY2_WITH_TIMEOUT(!x.Stacking().empty() && x.Stacking().back() == Id(w),
                                  qPrintable(Name(w) + QStringLiteral(" not on top ") + when +
                                             QStringLiteral("; ") + Stacking()),
                                  Timeout);
    }

    // On top of every window, in the band when the program uses it, owned by owner (null: any)
    // and holding the focus.
    void ExpectOnTopAndFocused(QWidget* w, const QWidget* owner) {
        ExpectOnTop(w, QStringLiteral("when opened"));
        // With stay-on-top switched off, only the place at the top is demanded, not the band's
        // state.
        if (MainForm != nullptr && MainForm->StayOnTop) {
            QVERIFY2(x.HasState(Id(w), "_NET_WM_STATE_ABOVE"), qPrintable(Name(w)));
        }
        if (owner != nullptr) {
            // Compares the whole property, so a missing one fails as well as a wrong owner.
            QCOMPARE(x.Property(Id(w), "WM_TRANSIENT_FOR"),
                     std::optional(std::vector<uint32_t>{Id(owner)}));
        }
        // The server's view comes first and Qt's second, as the program learns of its activation
        // only when it handles the event.
        QTRY_COMPARE_WITH_TIMEOUT(x.ActiveWindow(), Id(w), Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), Timeout);
    }

    // The frame's outer rectangle centred on the screen.
    void ExpectCentred(QWidget* w) {
        // The frame may be published after the window is mapped. FrameExtents would give zero
        // margins until then, so the property itself is awaited.
        QTRY_VERIFY_WITH_TIMEOUT(x.Property(Id(w), "_NET_FRAME_EXTENTS").has_value(), Timeout);
        const std::vector<uint32_t> frame = *x.Property(Id(w), "_NET_FRAME_EXTENTS");
        const QPoint client = x.Position(Id(w));
        // The property lists left, right, top, bottom. With 5, 5, 24, 5 and a client of 300 by 120
        // at 362,333, the outer rectangle is 310 by 149 at 357,309, which is centred on a screen
        // of 1024 by 768.
        const QRect outer(client.x() - static_cast<int>(frame.at(0)),
                          client.y() - static_cast<int>(frame.at(2)),
                          x.Size(Id(w)).width() + static_cast<int>(frame.at(0) + frame.at(1)),
                          x.Size(Id(w)).height() + static_cast<int>(frame.at(2) + frame.at(3)));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Integer division drops a half pixel, as in 619 / 2 = 309, and the position must match
        // exactly.
        QCOMPARE(outer.x(), (screen.width() - outer.width()) / 2);
        QCOMPARE(outer.y(), (screen.height() - outer.height()) / 2);
    }

    // The text as given, not read as markup.
    static void ExpectPlainText(QWidget* box, const QString& name) {
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label != nullptr);
        // text() returns the string as it was set in either format, so the format is checked by
        // itself; the check after it would catch a name that had been escaped.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->text().contains(name));
    }

    // One connection serves all tests. It keeps no window state, so each query reads the server
    // anew.
    XServer x;
};

QTEST_MAIN(ModalLayersTest)
#include "test_modal_layers.moc"
