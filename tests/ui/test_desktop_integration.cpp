// SPDX-License-Identifier: MIT
#include "DesktopIntegration.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

// What the program asks of the desktop before and right after its application object exists.
class DesktopIntegrationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's own texts come in Japanese whatever the locale (the test runs in C.UTF-8).
    void qtTextsAreJapanese() {
        InstallQtTranslations();
        QFileDialog dialog(nullptr, QStringLiteral("t"));
        // A native dialog has no Qt child widgets to search. Qt's own dialog does, so the label
        // can be found by its object name.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn != nullptr);
        // This also holds with no translation installed, since translate() then returns the source
        // text. The check after it rules that case out.
        QCOMPARE(lookIn->text(), QCoreApplication::translate("QFileDialog", "Look in:"));
        QVERIFY2(lookIn->text() != QStringLiteral("Look in:"), qPrintable(lookIn->text()));

        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList items;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                items << action->text();
            }
        }
        QVERIFY(!items.isEmpty());
        QVERIFY2(!items.contains(QStringLiteral("&Undo")) &&
                     !items.contains(QStringLiteral("Cu&t")),
                 qPrintable(items.join(u' ')));
    }

    // Right-click, Escape, right-click again at once: the second press opens the menu again, though
    // Qt counts the two presses a double click.
    void aQuickSecondRightClickKeepsItsMenu() {
        KeepMenusOpenOnDoubleClicks();
        QWidget window;
        window.resize(120, 60);
        // Declared after its parent, the menu is destroyed first and leaves the window's children.
        // In the other order the window would delete an object on the stack.
        QMenu menu(&window);
        menu.addAction(QStringLiteral("item"));
        window.setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal gives the point in the window's coordinates, while popup() takes screen
        // coordinates. popup() returns at once, so the simulated click can finish while the menu
        // is open.
        connect(&window, &QWidget::customContextMenuRequested, &menu,
                [&](const QPoint& at) { menu.popup(window.mapToGlobal(at)); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint at(60, 30);

        // Sent to the window handle rather than the widget, the click passes through Qt's own
        // input handling, which pairs presses into double clicks by their timestamps.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, at);
        QVERIFY(menu.isVisible());
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY(!menu.isVisible());
        // QTest spaces its clicks out so that they never pair up; this one follows at once.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, at);
        QVERIFY(menu.isVisible());
    }

    void theX11PlatformIsPreferred_data() {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<bool>("preferred");
        // A null value leaves the variable unset.
        QTest::newRow("X display, no platform chosen") << QByteArray(":1") << QByteArray() << true;
        QTest::newRow("X display, Wayland chosen")
            << QByteArray(":1") << QByteArray("wayland") << false;
        // An array made from "" is empty but not null, so the variable is set to nothing. That
        // still counts as a choice, whereas an empty DISPLAY below counts as no display.
        QTest::newRow("X display, empty choice") << QByteArray(":1") << QByteArray("") << false;
        QTest::newRow("no X display") << QByteArray() << QByteArray() << false;
        QTest::newRow("empty X display") << QByteArray("") << QByteArray() << false;
    }

    void theX11PlatformIsPreferred() {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, chosen);
        QFETCH(bool, preferred);
        // qgetenv() gives a null array for an unset variable, so passing the saved value to set()
        // at the end unsets it again.
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
        const auto set = [](const char* name, const QByteArray& value) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        };
        set("DISPLAY", display);
        set("QT_QPA_PLATFORM", chosen);

        // The call both answers and acts: with DISPLAY at ":1" and no platform set it returns true
        // and leaves "xcb" in QT_QPA_PLATFORM. In the other rows it returns false and the variable
        // keeps its value.
        QCOMPARE(PreferX11Platform(), preferred);
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), preferred ? QByteArray("xcb") : chosen);
        if (preferred) {
            // Once the variable is gone, processes started later no longer inherit the choice.
            ForgetPreferredPlatform();
            QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
        }
        set("DISPLAY", savedDisplay);
        set("QT_QPA_PLATFORM", savedPlatform);
    }
};

// The macro creates the application object before any slot runs, so the variables changed above no
// longer affect this process's own platform.
QTEST_MAIN(DesktopIntegrationTest)
#include "test_desktop_integration.moc"
