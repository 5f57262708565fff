// SPDX-License-Identifier: MIT
#include "ColorSchemes.h"
#include "CommandShell.h"
#include "DialogParts.h"
#include "ProgramFixture.h"
#include "UnitMain.h"
#include "UnitWholeConfig.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>
#include <stdexcept>

namespace {

// The value of a key in one section of a settings text; null when absent.
QString StoredValue(const QString& text, const QString& section, const QString& key) {
    // The section that the current line belongs to; it stays null until the first header, and
    // later headers replace it.
    QString current;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'[')) {
            // For "[MAIN]" the bracket is at 5, so four characters from position 1 are taken.
            current = line.mid(1, line.indexOf(u']') - 1);
        } else if (current == section && line.startsWith(key + u'=')) {
            return line.mid(key.size() + 1);
        }
    }
    // A null string compares equal to an empty one, so a comparison with QString() accepts both an
    // absent key and an empty value.
    return {};
}

QColor Background(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

QColor TitleColor(const TStdForm* w) {
    return w->TitleLabel->palette().color(QPalette::WindowText);
}

QColor Scheme(SchemeColor color) {
    return {color.Red(), color.Green(), color.Blue()};
}

void ShowAndWait(QWidget* w) {
    w->show();
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

// The mail request in its percent-encoded form, with the subject as UTF-8 bytes.
// theLinksOpenTheirAddresses compares the request with it and also decodes it, to show that it
// reads as intended.
const QString MailUrl = QStringLiteral(
    "mailto:Tessaro%20developers%20%3Ctessaro@example.org%3E"
    "?subject=Tessaro%20%E3%81%AE%E3%83%A6%E3%83%BC%E3%82%B6%E3%83%BC%E3%82%88%E3%82%8A");

} // namespace

// Drives the configuration dialog as a user would and checks the effects on the windows, the
// stored settings and the recorded platform calls. Visibility, colour and stay-on-top act at once
// and survive Cancel, while the command shell is written only on OK. Each test creates its
// ProgramFixture first, as the dialog works on MainForm and its SubForms; the fixture's platform
// records messages and launches in place of real ones.
class WholeConfigureTest : public QObject {
    Q_OBJECT

private slots:
    void opensFilledFromTheProgram() {
        // Section [0] stands for the main window and [1] to [5] for SubForms.Items(0) to Items(4).
        // The values differ from the defaults, so a field that ignored the settings would be
        // noticed.
        ProgramFixture program(
            {.settingsText = QStringLiteral("[0]\nFormTitle=pLaTeX\n[2]\nFormTitle=dvipdfmx\n"
                                            "[4]\nVisible=0\n[MAIN]\nColorCode=2\nStayOnTop=0\n"
                                            "CommandShell=xterm\n")});
        // A window other than MainForm, so that the parent check can tell the given owner from the
        // main window.
        TStdForm* owner = MainForm->SubForms.Items(1);
        TWholeConfigForm form(owner);

        QCOMPARE(form.windowTitle(), QStringLiteral("全体設定"));
        QCOMPARE(form.size(), QSize(252, 302));
        // Equal limits mean that the dialog cannot be resized.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.parentWidget(), owner);
        QCOMPARE(form.windowType(), Qt::Tool);
        QCOMPARE(form.windowModality(), Qt::ApplicationModal);
        QCOMPARE(form.font().pixelSize(), 12);

        QCOMPARE(form.PageControl1->count(), 3);
        QCOMPARE(form.PageControl1->currentIndex(), 0);
        QCOMPARE(form.PageControl1->widget(0), form.TabSheetConfig1);
        QCOMPARE(form.PageControl1->widget(1), form.TabSheetConfig2);
        QCOMPARE(form.PageControl1->widget(2), form.TabSheetVersion);
        QCOMPARE(form.PageControl1->tabText(0), QStringLiteral("基本設定"));
        QCOMPARE(form.PageControl1->tabText(1), QStringLiteral("表示設定"));
        QCOMPARE(form.PageControl1->tabText(2), QStringLiteral("バージョン情報"));
        QCOMPARE(form.GroupBox1->title(), QStringLiteral("使用するウインドウ（コマンド）"));
        QCOMPARE(form.RadioGroup1->title(), QStringLiteral("カラー"));
        QCOMPARE(form.ButtonOK->text(), QStringLiteral("OK"));
        QVERIFY(form.ButtonOK->isDefault());
        QCOMPARE(form.ButtonCancel->text(), QStringLiteral("Cancel"));

        QStringList items;
        QList<Qt::CheckState> checks;
        for (int i = 0; i < form.WindowCheckListBox->count(); ++i) {
            items << form.WindowCheckListBox->item(i)->text();
            checks << form.WindowCheckListBox->item(i)->checkState();
        }
        // Row numbers match section numbers: the titles set in [0] and [2] show in rows 0 and 2,
        // and Visible=0 in [4] leaves only row 4 unchecked.
        QCOMPARE(items, (QStringList{"メインウインドウ 「pLaTeX」", "ウインドウ1 「LATEX」",
                                     "ウインドウ2 「dvipdfmx」", "ウインドウ3 「LATEX」",
                                     "ウインドウ4 「LATEX」", "ウインドウ5 「LATEX」"}));
        QCOMPARE(checks, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked,
                                                Qt::Unchecked, Qt::Checked}));

        // The default shell is computed rather than written out, as the label names the default
        // even while the field holds the stored "xterm".
        QCOMPARE(form.LabeledEditShell->EditLabel->text(),
                 QStringLiteral("ユーザー用シェル (初期設定：") + DefaultCommandShell() + u')');
        QCOMPARE(form.LabeledEditShell->text(), QStringLiteral("xterm"));
        QCOMPARE(form.ChkboxStayOnTop->text(), QStringLiteral("常に手前に表示"));
        QVERIFY(!form.ChkboxStayOnTop->isChecked());

        QStringList colors;
        for (int i = 0; i < form.ColorListBox->count(); ++i) {
            colors << form.ColorListBox->item(i)->text();
        }
        QCOMPARE(colors, (QStringList{"カラー1", "カラー2", "カラー3", "カラー4", "カラー5"}));
        // Exactly one row is selected, and its index is the stored ColorCode.
        QCOMPARE(form.ColorListBox->selectedItems(),
                 QList<QListWidgetItem*>{form.ColorListBox->item(2)});

        QCOMPARE(form.LabelProduct->text(), QStringLiteral("Tessaro"));
        QVERIFY(form.LabelProduct->font().bold());
        QCOMPARE(form.LabelVersion->text(), QStringLiteral("Ver. 1.04"));
        QVERIFY(form.LabelCredit->text().contains(QStringLiteral("Tessaro developers")));
        QCOMPARE(form.LabelHP->text(), QStringLiteral("https://tessaro.example.org/"));
        QCOMPARE(form.LabelMail->text(), QStringLiteral("mailto: tessaro@example.org"));
        for (const QLabel* link : {form.LabelHP, form.LabelMail}) {
            QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
            QVERIFY(link->font().underline());
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        }
        QCOMPARE(form.PanelVersion->frameShadow(), QFrame::Sunken);
    }

    void everyPageFitsTheDialog() {
        ProgramFixture program;
        TWholeConfigForm form(MainForm);
        // The positions measured below are settled only once the dialog is shown and its layouts
        // have run.
        ShowAndWait(&form);
        // The dialog has a fixed size, so a layout that needs more than 252 by 302 would squeeze
        // its contents.
        QVERIFY(form.layout()->minimumSize().width() <= 252);
        QVERIFY(form.layout()->minimumSize().height() <= 302);
        // The three page names fit side by side without scroll buttons.
        const QTabBar* tabs = form.PageControl1->tabBar();
        QVERIFY(tabs->tabRect(2).right() < form.PageControl1->width());
        // Every window's item shows whole, without scrolling.
        const QListWidget* list = form.WindowCheckListBox;
        // Row 5 is the last of six; if its bottom lies within the viewport, the rows above it do
        // too.
        QVERIFY(list->visualItemRect(list->item(5)).bottom() < list->viewport()->height());
        QVERIFY(list->visualItemRect(list->item(0)).height() >= 12);
        QVERIFY(list->visualItemRect(list->item(0)).height() >= list->fontMetrics().height());
    }

    void theMainWindowCannotBeHidden() {
        ProgramFixture program;
        TWholeConfigForm form(MainForm);
        ShowAndWait(&form);
        QListWidgetItem* mainItem = form.WindowCheckListBox->item(0);
        QVERIFY(!(mainItem->flags() & Qt::ItemIsEnabled));
        QVERIFY(!(mainItem->flags() & Qt::ItemIsUserCheckable));

        QWidget* viewport = form.WindowCheckListBox->viewport();
        const QRect row = form.WindowCheckListBox->visualItemRect(mainItem);
        // Ten clicks, from 2 to 38 pixels into the row in steps of 4, hit the check box wherever
        // the style places it.
        for (int x = row.left() + 2; x < row.left() + 40; x += 4) {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(x, row.center().y()));
        }
        QCOMPARE(mainItem->checkState(), Qt::Checked);
        QVERIFY(MainForm->isVisible());
    }

    void uncheckingAWindowHidesItAtOnceAndCancelKeepsIt() {
        ProgramFixture program;
        // Items(2) is window 3 and row 3 of the list, because row 0 is the main window.
        TStdForm* third = MainForm->SubForms.Items(2);
        {
            // Opened from the window it hides, and outliving its owner being hidden.
            TWholeConfigForm form(third);
            ShowAndWait(&form);
            form.WindowCheckListBox->item(3)->setCheckState(Qt::Unchecked);
            QVERIFY(!third->isVisible());
            QVERIFY(form.isVisible());
            // Only window 3 may change; the loop shows that the others stay visible.
            for (int n = 1; n <= 5; ++n) {
                QCOMPARE(MainForm->SubForms.Items(n - 1)->isVisible(), n != 3);
            }
            form.ButtonCancel->click();
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        // Checked again after the dialog is destroyed: neither Cancel nor its destruction brings
        // the window back.
        QVERIFY(!third->isVisible());

        program.Finish();
        // The stored state is read after Finish. Window 2 serves as the counterpart that stays
        // visible.
        QCOMPARE(StoredValue(program.SettingsText(), "3", "Visible"), QStringLiteral("0"));
        QCOMPARE(StoredValue(program.SettingsText(), "2", "Visible"), QStringLiteral("1"));
    }

    void checkingAHiddenWindowShowsIt() {
        ProgramFixture program({.settingsText = QStringLiteral("[5]\nVisible=0\n")});
        TStdForm* fifth = MainForm->SubForms.Items(4);
        QVERIFY(!fifth->isVisible());
        TWholeConfigForm form(MainForm);
        // The item's change alone triggers the effect; the dialog need not be shown.
        form.WindowCheckListBox->item(5)->setCheckState(Qt::Checked);
        QVERIFY(fifth->isVisible());
    }

    void choosingAColourRecoloursEveryWindowAtOnce_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("mouse click") << false;
        QTest::newRow("arrow key") << true;
    }

    void choosingAColourRecoloursEveryWindowAtOnce() {
        QFETCH(bool, byKey);
        // Starting from scheme 2, one Down key and a click on row 3 lead to the same result, so
        // both rows of data share the checks below.
        ProgramFixture program({.settingsText = QStringLiteral("[MAIN]\nColorCode=2\n")});
        TStdForm* withFile = MainForm->SubForms.Items(3);
        // One window has a file, because the title colour of a scheme depends on that.
        withFile->SetSourceFile("/w/a.tex");
        // A hidden window has to be recoloured too, or it would show the old scheme when it
        // appears again.
        MainForm->SubForms.Items(1)->hide();
        {
            TWholeConfigForm form(MainForm);
            ShowAndWait(&form);
            form.PageControl1->setCurrentWidget(form.TabSheetConfig2);
            QListWidget* list = form.ColorListBox;
            if (byKey) {
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Down);
            } else {
                // Item rectangles are in viewport coordinates, so the click goes to the viewport
                // and not to the list.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(3)).center());
            }
            QCOMPARE(list->currentRow(), 3);
            // Cancel comes before the colours are compared, which shows that it does not undo the
            // choice.
            form.ButtonCancel->click();
        }
        const ColorScheme& scheme = ColorSchemes[3];
        QCOMPARE(MainForm->ColorCode, 3);
        QCOMPARE(Background(MainForm), Scheme(scheme.mainBackground));
        QCOMPARE(TitleColor(MainForm), Scheme(scheme.titleWithoutFile));
        for (int n = 1; n <= 5; ++n) {
            const TStdForm* w = MainForm->SubForms.Items(n - 1);
            QCOMPARE(w->ColorCode, 3);
            QCOMPARE(Background(w), Scheme(scheme.secondaryBackground));
            QCOMPARE(TitleColor(w),
                     Scheme(w == withFile ? scheme.titleWithFile : scheme.titleWithoutFile));
        }
        // A fixed colour, independent of the ColorSchemes table that the other comparisons read.
        QCOMPARE(TitleColor(withFile), QColor(192, 255, 255));
    }

    void theColourListShowsEachSchemesSample() {
        ProgramFixture program;
        TWholeConfigForm form(MainForm);
        ShowAndWait(&form);
        form.PageControl1->setCurrentWidget(form.TabSheetConfig2);
        QListWidget* list = form.ColorListBox;
        const QImage image = list->viewport()->grab().toImage();
        // On a scaled screen the grabbed image has more pixels than the widget has units: at a
        // ratio of 2 the point (1, 1) is read at (2, 2).
        const qreal ratio = image.devicePixelRatio();
        const auto pixel = [&](int x, int y) {
            return image.pixelColor(QPoint(x, y) * ratio);
        };
        for (int n = 0; n < 5; ++n) {
            const QRect r = list->visualItemRect(list->item(n));
            QCOMPARE(r.height(), 16);
            const QColor sample = Scheme(ColorSchemes[static_cast<size_t>(n)].mainBackground);
            // Without stored settings the first scheme is selected, so row 0 is drawn on the
            // highlight colour and the others on the base colour.
            const QColor background =
                list->palette().color(n == 0 ? QPalette::Highlight : QPalette::Base);
            // These five points pin the sample's edges: it covers x from 1 to 31 and, in a row 16
            // high, y from 1 to 14. The pixels just outside show the row's background.
            QCOMPARE(pixel(r.left() + 1, r.top() + 1), sample);
            QCOMPARE(pixel(r.left() + 31, r.bottom() - 1), sample);
            QCOMPARE(pixel(r.left() + 32, r.top() + 1), background);
            QCOMPARE(pixel(r.left() + 1, r.bottom()), background);
            QCOMPARE(pixel(r.left(), r.top() + 1), background);
        }
    }

    void stayOnTopAppliesAtOnceAndStaysAfterCancel() {
        ProgramFixture program;
        QVERIFY(MainForm->StayOnTop);
        {
            // Opened from a secondary window, to show that the setting reaches all windows and not
            // just the owner.
            TWholeConfigForm form(MainForm->SubForms.Items(0));
            QVERIFY(form.ChkboxStayOnTop->isChecked());
            // Confirms that the flag is set beforehand, so that its absence after the click means
            // something.
            QVERIFY(MainForm->SubForms.Items(4)->windowFlags() & Qt::WindowStaysOnTopHint);
            form.ChkboxStayOnTop->click();
            QVERIFY(!MainForm->StayOnTop);
            for (int n = 1; n <= 5; ++n) {
                // Both the window's own field and the Qt flag are checked, as the field alone does
                // not decide how the window is stacked.
                QVERIFY(!MainForm->SubForms.Items(n - 1)->StayOnTop);
                QVERIFY(
                    !(MainForm->SubForms.Items(n - 1)->windowFlags() & Qt::WindowStaysOnTopHint));
            }
            form.ButtonCancel->click();
        }
        QVERIFY(!MainForm->StayOnTop);
        program.Finish();
        QCOMPARE(StoredValue(program.SettingsText(), "MAIN", "StayOnTop"), QStringLiteral("0"));
    }

    void theTerminalIsStoredOnOkOnly_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    void theTerminalIsStoredOnOkOnly() {
        QFETCH(bool, confirm);
        ProgramFixture program;
        {
            TWholeConfigForm form(MainForm);
            // Nothing is stored yet, so the field starts with the default.
            QCOMPARE(form.LabeledEditShell->text(), DefaultCommandShell());
            form.LabeledEditShell->setText(QStringLiteral("/usr/bin/kitty"));
            (confirm ? form.ButtonOK : form.ButtonCancel)->click();
            QCOMPARE(form.result(), int(confirm ? QDialog::Accepted : QDialog::Rejected));
            // Written at once, not at shut-down.
            QCOMPARE(StoredValue(program.SettingsText(), "MAIN", "CommandShell"),
                     confirm ? QStringLiteral("/usr/bin/kitty") : QString());
        }
        // Reading through the program's own function shows the other side: a missing key yields
        // the default shell.
        QCOMPARE(GetCommandShell(*IniFile),
                 confirm ? QStringLiteral("/usr/bin/kitty") : DefaultCommandShell());
        QVERIFY(program.platform.messages.errorReports.isEmpty());
    }

    void aFailedWriteKeepsTheDialogOpen() {
        // The settings file lies in a directory called "missing", which makes the write on OK
        // fail.
        ProgramFixture program({.settingsName = QStringLiteral("missing/tessaro.INI")});
        TWholeConfigForm form(MainForm);
        ShowAndWait(&form);
        form.LabeledEditShell->setText(QStringLiteral("xterm"));
        form.ButtonOK->click();
        // The dialog stays open after the failure, so the entered text is not lost.
        QVERIFY(form.isVisible());
        QCOMPARE(program.platform.messages.errorReports,
                 QStringList{program.settingsPath + QStringLiteral(" に書き込めません.")});
        // The report belongs to the dialog itself, not to the window behind it.
        QCOMPARE(program.platform.messages.owners, std::vector<QWidget*>{&form});

        form.ButtonCancel->click();
        QVERIFY(!form.isVisible());
        // Still one report: Cancel closes the dialog without trying to write again.
        QCOMPARE(program.platform.messages.errorReports.size(), 1);
    }

    void theLinksOpenTheirAddresses() {
        ProgramFixture program;
        // The opener's answer is not examined.
        program.platform.launcher.nextResult = ShellResult::NoAssociation;
        TWholeConfigForm form(MainForm);
        ShowAndWait(&form);
        form.PageControl1->setCurrentWidget(form.TabSheetVersion);
        QTest::mouseClick(form.LabelHP, Qt::LeftButton);
        QTest::mouseClick(form.LabelMail, Qt::LeftButton);

        const auto& requests = program.platform.launcher.requests;
        QCOMPARE(requests.size(), size_t{2});
        QCOMPARE(QString::fromStdString(requests[0].target),
                 QStringLiteral("https://tessaro.example.org/"));
        QCOMPARE(QString::fromStdString(requests[1].target), MailUrl);
        for (const ShellRequest& request : requests) {
            // Only a target is passed; arguments and directory are absent, not merely empty.
            QVERIFY(!request.arguments.has_value());
            QVERIFY(!request.directory.has_value());
        }
        QVERIFY(program.platform.messages.errorReports.isEmpty());
        QVERIFY(program.platform.messages.errorMessages.isEmpty());

        // Strict mode rejects a badly encoded address instead of repairing it, so isValid() really
        // tests the encoding.
        const QUrl mail(MailUrl, QUrl::StrictMode);
        QVERIFY(mail.isValid());
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), QStringLiteral("Tessaro developers <tessaro@example.org>"));
        QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Tessaro のユーザーより"));
    }

    // A launch that fails inside is reported over the dialog, which stays open; nothing reaches
    // the event loop.
    void aLinkWhoseLaunchFailsIsReported() {
        ProgramFixture program;
        // The launcher runs this in place of a successful start, so an exception leaves the launch
        // call itself.
        program.platform.launcher.fail = [] {
            throw std::runtime_error("no opener");
        };
        TWholeConfigForm form(MainForm);
        ShowAndWait(&form);
        form.PageControl1->setCurrentWidget(form.TabSheetVersion);
        QTest::mouseClick(form.LabelHP, Qt::LeftButton);
        QTest::mouseClick(form.LabelMail, Qt::LeftButton);

        // The second click still reaches the launcher, so the first failure has not blocked the
        // other link.
        QCOMPARE(program.platform.launcher.requests.size(), size_t{2});
        // The report is the exception's text with a full stop added, once for each click.
        QCOMPARE(program.platform.messages.errorReports,
                 QStringList({QStringLiteral("no opener."), QStringLiteral("no opener.")}));
        QCOMPARE(program.platform.messages.owners, (std::vector<QWidget*>{&form, &form}));
        QVERIFY(form.isVisible());
    }

    // A click on the blank rest of a link's row opens nothing; on the text it opens the link.
    void onlyTheTextIsALink() {
        ProgramFixture program;
        TWholeConfigForm form(MainForm);
        ShowAndWait(&form);
        form.PageControl1->setCurrentWidget(form.TabSheetVersion);
        for (QLabel* link : {form.LabelHP, form.LabelMail}) {
            // The label is no wider than its text, which keeps the rest of the row outside it.
            QCOMPARE(link->width(), link->sizeHint().width());
            const QPoint beyond(link->geometry().right() + 20, link->geometry().center().y());
            QVERIFY(form.PanelVersion->rect().contains(beyond));
            // QTest sends a click straight to the widget it is given, so childAt has to show that
            // a real click at this point would reach the panel and no label.
            QCOMPARE(form.PanelVersion->childAt(beyond), nullptr);
            QTest::mouseClick(form.PanelVersion, Qt::LeftButton, {}, beyond);
        }
        QVERIFY(program.platform.launcher.requests.empty());
        // The counterpart: two pixels into the text the link does open, so the empty list above is
        // not due to a dead label.
        QTest::mouseClick(form.LabelMail, Qt::LeftButton, {},
                          QPoint(2, form.LabelMail->height() / 2));
        QCOMPARE(program.platform.launcher.requests.size(), size_t{1});
    }

    void theSelectionIsAlwaysTheAppliedScheme_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("key");
        // Each row pairs a button that must not select with a key pressed afterwards, which would
        // apply a selection left behind by the click.
        QTest::newRow("right button, then Escape") << Qt::RightButton << int(Qt::Key_Escape);
        QTest::newRow("middle button, then Space") << Qt::MiddleButton << int(Qt::Key_Space);
        QTest::newRow("right button, then Tab") << Qt::RightButton << int(Qt::Key_Tab);
    }

    // Only a left click or a key chooses a scheme; another button selects nothing that a later key
    // would apply.
    void theSelectionIsAlwaysTheAppliedScheme() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, key);
        ProgramFixture program({.settingsText = QStringLiteral("[MAIN]\nColorCode=1\n")});
        TWholeConfigForm form(MainForm);
        ShowAndWait(&form);
        form.PageControl1->setCurrentWidget(form.TabSheetConfig2);
        QListWidget* list = form.ColorListBox;
        list->setFocus();
        // Row 4 is clicked while scheme 1 is applied, so a wrongly moved selection cannot be
        // mistaken for the right one.
        QTest::mouseClick(list->viewport(), button, {},
                          list->visualItemRect(list->item(4)).center());
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(1)});
        QTest::keyClick(list, Qt::Key(key));
        // The dialog is a local object, so the list can still be read even if the key has closed
        // it.
        QCOMPARE(MainForm->ColorCode, 1);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(1)});
    }

    // With the focus in the list the chosen item's sample keeps its exact colour, inside a
    // focus outline.
    void theFocusedSampleKeepsItsColour() {
        ProgramFixture program({.settingsText = QStringLiteral("[MAIN]\nColorCode=2\n")});
        TWholeConfigForm form(MainForm);
        ShowAndWait(&form);
        form.PageControl1->setCurrentWidget(form.TabSheetConfig2);
        QListWidget* list = form.ColorListBox;
        list->setFocus();
        // Focus may arrive only after some events are processed, so this waits for it before
        // grabbing the image.
        QTRY_VERIFY(list->hasFocus());
        const QImage image = list->viewport()->grab().toImage();
        const QRect r = list->visualItemRect(list->item(2));
        const QColor sample = Scheme(ColorSchemes[2].mainBackground);
        // Every pixel of the sample is compared, 31 across and 14 down, since a tint or a focus
        // line could touch just a part of it.
        for (int y = r.top() + 1; y <= r.bottom() - 1; ++y) {
            for (int x = r.left() + 1; x <= r.left() + 31; ++x) {
                QCOMPARE(image.pixelColor(x, y), sample);
            }
        }
        const QColor highlight = list->palette().color(QPalette::Highlight);
        bool outlined = false;
        for (int x = r.left(); x <= r.right(); ++x) {
            // One pixel in the top row that differs from the highlight is enough, which leaves the
            // outline's pattern to the style.
            outlined = outlined || image.pixelColor(x, r.top()) != highlight;
        }
        QVERIFY(outlined);
    }

    void theMenuItemRunsTheDialogModallyAndDestroysIt() {
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(4);
        QPointer<TWholeConfigForm> seen;
        QWidget* owner = nullptr;
        // Set up before the trigger, because trigger() returns only once the modal dialog has
        // closed. The zero timer fires inside the dialog's own event loop and closes it with OK.
        QTimer::singleShot(0, [&seen, &owner] {
            seen = qobject_cast<TWholeConfigForm*>(QApplication::activeModalWidget());
            if (seen) {
                // The owner is saved here, as the dialog no longer exists when it is compared.
                owner = seen->parentWidget();
                seen->LabeledEditShell->setText(QStringLiteral("from the menu"));
                seen->ButtonOK->click();
            }
        });
        w->MenuItemWholeConfig->trigger();
        // If the dialog never became the active modal widget, owner is still null and this fails.
        QCOMPARE(owner, w);
        // A QPointer turns null when its object is destroyed, so this shows that the dialog was
        // deleted and not just hidden.
        QVERIFY(seen.isNull());
        QCOMPARE(GetCommandShell(*IniFile), QStringLiteral("from the menu"));
    }
};

QTEST_MAIN(WholeConfigureTest)
#include "test_whole_configure.moc"
