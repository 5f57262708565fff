// SPDX-License-Identifier: MIT
#include "PaintedRing.h"
#include "ProgramFixture.h"
#include "UnitMain.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Checks how the button windows look: their scheme colours, the frame on the active one, the
// stay-on-top flag and the translucency while another application has the focus. Each test starts
// a program through a ProgramFixture, drives it through MainForm and the registered windows, and
// reads the result back from palettes, painted pixels, window flags or the settings file. Focus
// changes arrive through the event loop, so the tests wait for them before they assert on the
// frame or the opacity.
QColor Background(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

QColor TitleColor(const TStdForm* w) {
    return w->TitleLabel->palette().color(QPalette::WindowText);
}

// A window's image as it paints itself: the outermost ring of client pixels, where the frame is,
// and the ring just inside it, which shows the background.
struct Painted {
    // The image is a snapshot: build a new Painted after each change. grab() renders the widget
    // itself, so it works for a hidden window too.
    explicit Painted(QWidget* w) : image(w->grab().toImage()) {}
    QString Ring() const { return RingColor(image, 0); }
    QString Inside() const { return RingColor(image, 1); }
    QImage image;
};

// Activation is only a request to the window system, so this waits until it takes effect; false
// means it timed out.
[[nodiscard]] bool Activate(QWidget* w) {
    w->activateWindow();
    return QTest::qWaitFor([w] { return w->isActiveWindow(); });
}

// Another application takes the focus: the window system reports no focus window of ours.
[[nodiscard]] bool SwitchToAnotherApplication() {
    QWindowSystemInterface::handleWindowActivated(nullptr);
    // The application state changes only once the event loop has handled the report, hence the
    // wait.
    return QTest::qWaitFor(
        [] { return QGuiApplication::applicationState() == Qt::ApplicationInactive; });
}

// Compares in steps of 1/255 because an opacity need not survive storage exactly. 127/255 is about
// 0.498; exactly 0.5 would give 127.5, which rounds to 128 and does not match.
bool IsTranslucent(const QWidget* w) {
    return qRound(w->windowOpacity() * 255) == 127;
}

} // namespace

// Every test makes its own program as a local, so it is shut down before the next one starts; the
// fixture aborts if two overlap. A slot ending in _data supplies the rows for the slot of the same
// name without it.
class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void schemeColoursEveryWindow_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("mainBackground");
        QTest::addColumn<QColor>("secondaryBackground");
        QTest::addColumn<QColor>("titleWithoutFile");
        QTest::addColumn<QColor>("titleWithFile");
        // A null QString makes the fixture write no file at all, so this row covers the built-in
        // default.
        QTest::newRow("no settings file, scheme 0")
            << QString() << 0 << QColor(113, 111, 100) << QColor(172, 168, 153)
            << QColor(80, 80, 80) << QColor(48, 48, 48);
        QTest::newRow("stored scheme 3")
            << QStringLiteral("[MAIN]\nColorCode=3\n") << 3 << QColor(23, 59, 73)
            << QColor(62, 71, 76) << QColor(160, 191, 191) << QColor(192, 255, 255);
    }

    void schemeColoursEveryWindow() {
        QFETCH(QString, settings);
        QFETCH(int, code);
        QFETCH(QColor, mainBackground);
        QFETCH(QColor, secondaryBackground);
        QFETCH(QColor, titleWithoutFile);
        QFETCH(QColor, titleWithFile);
        ProgramFixture program({.settingsText = settings});

        for (TStdForm* w : RegisteredWindows()) {
            const QColor background = w == MainForm ? mainBackground : secondaryBackground;
            QCOMPARE(w->ColorCode, code);
            QCOMPARE(Background(w), background);
            // Samples the inner ring, because the outermost one is black on the window that has
            // the frame.
            QCOMPARE(Painted(w).Inside(), background.name());
            QCOMPARE(TitleColor(w), titleWithoutFile);
        }
        // The cast gives both list elements the same pointer type, which the braced list needs to
        // deduce its own.
        for (TStdForm* w : {static_cast<TStdForm*>(MainForm), MainForm->SubForms.Items(2)}) {
            w->SetSourceFile("/tmp/paper.tex");
            QCOMPARE(TitleColor(w), titleWithFile);
            // An empty path takes the file away again, and the title must return to its first
            // colour.
            w->SetSourceFile({});
            QCOMPARE(TitleColor(w), titleWithoutFile);
        }
    }

    void aNewSchemeRecoloursAllSixAndIsWrittenAtShutDown() {
        // Sections are numbered from 1 and SubForms from 0, so [3] hides Items(2).
        ProgramFixture program({.settingsText = QStringLiteral("[3]\nVisible=0\n")});
        TStdForm* hidden = MainForm->SubForms.Items(2);
        TStdForm* withFile = MainForm->SubForms.Items(4);
        withFile->SetSourceFile("/tmp/paper.tex");
        QVERIFY(!hidden->isVisible());
        QCOMPARE(Background(hidden), QColor(172, 168, 153));

        MainForm->SetColorCode(3);
        QCOMPARE(Background(MainForm), QColor(23, 59, 73));
        QCOMPARE(Painted(MainForm).Inside(), QColor(23, 59, 73).name());
        for (int i = 0; i < MainForm->SubForms.Count(); ++i) {
            TStdForm* w = MainForm->SubForms.Items(i);
            QCOMPARE(w->ColorCode, 3);
            QCOMPARE(Background(w), QColor(62, 71, 76));
            QCOMPARE(TitleColor(w), w == withFile ? QColor(192, 255, 255) : QColor(160, 191, 191));
        }
        // Recolouring must reach the hidden window without showing it.
        QVERIFY(!hidden->isVisible());
        QCOMPARE(Painted(hidden).Inside(), QColor(62, 71, 76).name());
        // The new scheme lives only in memory until shut-down; the file still holds just what the
        // fixture wrote.
        QVERIFY(!program.SettingsText().contains(QStringLiteral("ColorCode")));

        // Shuts down now so that the file can be read; the fixture's destructor then does nothing
        // more. The windows must not be used after this.
        program.Finish();
        QVERIFY(program.SettingsText().contains(QStringLiteral("[MAIN]\nColorCode=3\n")));
    }

    void aStoredSchemeOutsideTheTableIsSchemeZero_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("one past the last") << QStringLiteral("5");
        QTest::newRow("seven") << QStringLiteral("7");
        QTest::newRow("negative") << QStringLiteral("-1");
        // The lowest 32-bit int, whose negation does not fit in an int, so a range check built on
        // the absolute value would let it through.
        QTest::newRow("most negative") << QStringLiteral("-2147483648");
    }

    void aStoredSchemeOutsideTheTableIsSchemeZero() {
        QFETCH(QString, stored);
        ProgramFixture program(
            {.settingsText = QStringLiteral("[MAIN]\nColorCode=%1\n").arg(stored)});
        for (TStdForm* w : RegisteredWindows()) {
            QCOMPARE(w->ColorCode, 0);
            QCOMPARE(Background(w), w == MainForm ? QColor(113, 111, 100) : QColor(172, 168, 153));
            QCOMPARE(TitleColor(w), QColor(80, 80, 80));
        }
        // The fallback is also what gets stored: 0 replaces the bad number in the file.
        program.Finish();
        QVERIFY(program.SettingsText().contains(QStringLiteral("[MAIN]\nColorCode=0\n")));
    }

    void theFrameFollowsTheFocusBetweenButtonWindows() {
        ProgramFixture program;
        TStdForm* second = MainForm->SubForms.Items(1);
        TStdForm* fourth = MainForm->SubForms.Items(3);
        QVERIFY(Activate(second));
        QVERIFY(second->Active);
        QCOMPARE(Painted(second).Ring(), Black);

        QVERIFY(Activate(fourth));
        for (TStdForm* w : RegisteredWindows()) {
            QCOMPARE(w->Active, w == fourth);
            // One grab serves both rings, so they are compared from the same painting.
            const Painted painted(w);
            // A window without the frame paints its outermost ring in its own background colour,
            // so the ring blends in.
            QCOMPARE(painted.Ring(), w == fourth ? Black : Background(w).name());
            QCOMPARE(painted.Inside(), Background(w).name());
        }
    }

    void anotherApplicationLeavesTheFrameWhereItWas() {
        ProgramFixture program;
        TStdForm* second = MainForm->SubForms.Items(1);
        TStdForm* fourth = MainForm->SubForms.Items(3);
        QVERIFY(Activate(second));

        QVERIFY(SwitchToAnotherApplication());
        // Active is the program's own state and differs from Qt's here: Qt reports no active
        // window, yet the frame stays on the last one used.
        QVERIFY(!second->isActiveWindow());
        QVERIFY(second->Active);
        QCOMPARE(Painted(second).Ring(), Black);
        QVERIFY(Activate(second));
        QVERIFY(second->Active);
        QCOMPARE(Painted(second).Ring(), Black);

        // Coming back to another window: the one left keeps no frame.
        QVERIFY(SwitchToAnotherApplication());
        QVERIFY(Activate(fourth));
        for (TStdForm* w : RegisteredWindows()) {
            QCOMPARE(w->Active, w == fourth);
            QCOMPARE(Painted(w).Ring(), w == fourth ? Black : Background(w).name());
        }
    }

    void windowsOpenedFromAButtonWindow_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keepsFrame");
        QTest::newRow("message box") << QStringLiteral("message box") << true;
        QTest::newRow("modal dialog") << QStringLiteral("modal dialog") << true;
        QTest::newRow("dialog shown without modality") << QStringLiteral("dialog") << true;
        QTest::newRow("modal plain window") << QStringLiteral("modal window") << true;
        QTest::newRow("context menu") << QStringLiteral("menu") << true;
        QTest::newRow("own window, a log viewer") << QStringLiteral("window") << false;
        // Differs from the dialog rows only in its class: a plain QWidget with the Qt::Dialog
        // flag. The flag alone must not keep the frame.
        QTest::newRow("own window of dialog type") << QStringLiteral("dialog-type window") << false;
    }

    void windowsOpenedFromAButtonWindow() {
        QFETCH(QString, kind);
        QFETCH(bool, keepsFrame);
        ProgramFixture program;
        TStdForm* first = MainForm->SubForms.Items(0);
        QVERIFY(Activate(first));

        // Declared after program, so it is destroyed first. The opened window is a child of first,
        // which would otherwise delete it and leave this pointer to delete it again.
        std::unique_ptr<QWidget> opened;
        if (kind == QStringLiteral("message box")) {
            auto box =
                std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("エラー"),
                                              QStringLiteral("text"), QMessageBox::Ok, first);
            // open() returns at once, unlike exec(), so the checks below run while the box is up.
            box->open();
            opened = std::move(box);
        } else if (kind == QStringLiteral("menu")) {
            auto menu = std::make_unique<QMenu>(first);
            menu->addAction(QStringLiteral("item"));
            menu->popup(first->geometry().center());
            opened = std::move(menu);
        } else {
            // Matches "modal dialog", "dialog" and "dialog-type window"; the inner test then picks
            // the last of these out as a plain QWidget.
            if (kind.contains(QStringLiteral("dialog"))) {
                opened = kind == QStringLiteral("dialog-type window")
                             ? std::make_unique<QWidget>(first, Qt::Dialog)
                             : std::make_unique<QDialog>(first);
            } else {
                opened = std::make_unique<QWidget>(first, Qt::Window);
            }
            // Modality has to be set before show(), since Qt does not apply a change to a window
            // already visible.
            if (kind.startsWith(QStringLiteral("modal"))) {
                opened->setWindowModality(Qt::ApplicationModal);
            }
            opened->show();
        }
        QTRY_COMPARE(QGuiApplication::focusWindow(), opened->windowHandle());
        QCOMPARE(first->Active, keepsFrame);
        QCOMPARE(Painted(first).Ring(), keepsFrame ? Black : Background(first).name());
        // No other button window may pick up the frame, even when first has lost it.
        for (TStdForm* w : RegisteredWindows()) {
            QVERIFY(w == first || !w->Active);
        }
    }

    void theSettingsDialogsOfAWindowLeaveItsFrame_data() {
        QTest::addColumn<bool>("wholeProgram");
        QTest::newRow("this window's settings") << false;
        QTest::newRow("program-wide settings") << true;
    }

    void theSettingsDialogsOfAWindowLeaveItsFrame() {
        QFETCH(bool, wholeProgram);
        ProgramFixture program;
        TStdForm* first = MainForm->SubForms.Items(0);
        QVERIFY(Activate(first));

        // These start out false, so a dialog that never appears fails the checks after the
        // trigger.
        bool dialogActive = false;
        bool framed = false;
        QString ring;
        // The trigger below does not return until the dialog closes, so this runs from the
        // dialog's own event loop. It only records what it sees: a failing QVERIFY here would
        // return from the lambda before reject() and leave the dialog open.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            dialogActive = QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); });
            framed = first->Active;
            ring = Painted(first).Ring();
            dialog->reject();
        });
        (wholeProgram ? first->MenuItemWholeConfig : first->MenuItemConfigure)->trigger();
        QVERIFY(dialogActive);
        QVERIFY(framed);
        QCOMPARE(ring, Black);
        for (TStdForm* w : RegisteredWindows()) {
            QCOMPARE(w->Active, w == first);
        }
    }

    void stayOnTopChangesTheBandInPlace() {
        ProgramFixture program({.settingsText = QStringLiteral("[3]\nVisible=0\n")});
        QList<TStdForm*> shown;
        QList<QPoint> places;
        // An unchanged QWindow pointer shows that the window was not recreated.
        // QWidget::setWindowFlags() would hide a visible window, which the visibility check below
        // catches.
        QList<QWindow*> natives;
        for (TStdForm* w : RegisteredWindows()) {
            QVERIFY(w->StayOnTop);
            QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            if (w->isVisible()) {
                // The widget and its native window hold separate copies of the flags, so both are
                // checked.
                QVERIFY(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
                shown << w;
                places << w->pos();
                natives << w->windowHandle();
            }
        }
        // Six windows less the hidden one.
        QCOMPARE(shown.size(), 5);

        // The windows start on top, so each value is a real change. Ending on false leaves the
        // hidden window with a state other than its starting one for the checks below.
        for (const bool flag : {false, true, false}) {
            MainForm->SetStayOnTop(flag);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                TStdForm* w = shown.at(i);
                QCOMPARE(w->StayOnTop, flag);
                QVERIFY(w->isVisible());
                QCOMPARE(w->pos(), places.at(i));
                QCOMPARE(w->windowHandle(), natives.at(i));
                QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), flag);
                QCOMPARE(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), flag);
            }
        }

        // The hidden window takes the state it was given when it is shown.
        TStdForm* hidden = MainForm->SubForms.Items(2);
        QVERIFY(!hidden->StayOnTop);
        hidden->show();
        QVERIFY(!hidden->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        // Now that it is visible, it must follow a change at once like the others.
        MainForm->SetStayOnTop(true);
        QVERIFY(hidden->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        program.Finish();
        QVERIFY(program.SettingsText().contains(QStringLiteral("StayOnTop=1\n")));
    }

    void windowsAreTranslucentWhileAnotherApplicationIsActive_data() {
        QTest::addColumn<bool>("stayOnTop");
        QTest::newRow("staying on top") << true;
        QTest::newRow("not staying on top") << false;
    }

    void windowsAreTranslucentWhileAnotherApplicationIsActive() {
        QFETCH(bool, stayOnTop);
        // Window 3 is hidden so that the loops below also cover the opacity and flag of a window
        // not on screen.
        ProgramFixture program(
            {.settingsText =
                 QStringLiteral("[3]\nVisible=0\n[MAIN]\nStayOnTop=%1\n").arg(stayOnTop ? 1 : 0)});
        TStdForm* second = MainForm->SubForms.Items(1);
        QVERIFY(Activate(second));
        // The application state is tracked apart from the active window, so it gets its own wait
        // before opacity is read.
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        for (TStdForm* w : RegisteredWindows()) {
            QCOMPARE(w->windowOpacity(), 1.0);
        }

        QVERIFY(SwitchToAnotherApplication());
        for (TStdForm* w : RegisteredWindows()) {
            // Only windows that stay on top would cover the other application, so only they turn
            // translucent; the flag itself must not change.
            QCOMPARE(IsTranslucent(w), stayOnTop);
            QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), stayOnTop);
        }

        // Comes back through a different window from the one left: activating one restores full
        // opacity to them all.
        QVERIFY(Activate(MainForm));
        for (TStdForm* w : RegisteredWindows()) {
            QCOMPARE(w->windowOpacity(), 1.0);
            QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), stayOnTop);
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(AppearanceTest)
#include "test_appearance.moc"
