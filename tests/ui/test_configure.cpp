// SPDX-License-Identifier: MIT
#include "DialogParts.h"
#include "InterfaceFont.h"
#include "PlatformServices.h"
#include "ProgramFixture.h"
#include "QtFileChooser.h"
#include "UnitConfigure.h"
#include "UnitMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// The widgets Tab visits, in order, from the given one until it comes round to it again.
QList<QWidget*> TabOrder(QWidget* first) {
    QList<QWidget*> order{first};
    // Qt's focus chain is a ring that also holds labels and other widgets Tab passes over, so the
    // walk ends on meeting the first widget again and the policy test sifts out the rest. Disabled
    // and hidden widgets are not sifted out.
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            order.push_back(w);
        }
    }
    return order;
}

// Section [2] fills SubForms.Items(1). The dot in LogExt serves as a marker: an applied dialog
// leaves "txt" in the window, an untouched window still holds ".txt".
const char* const SecondWindowSettings = "[2]\nFormTitle=dvipdfmx\nExecutable=/usr/bin/dvipdfmx\n"
                                         "ExecOption=-V 4 \"%B\"\nLogExt=.txt\nEnableLog=1\n";

} // namespace

// Most slots build a TConfigForm directly on one of the program's windows; the last one goes
// through the menu. A form is declared after its ProgramFixture, so it is destroyed first, while
// its owner window still exists. One fixture per slot: starting a second program while one runs is
// fatal.
class ConfigureTest : public QObject {
    Q_OBJECT

private slots:
    void opensFilledFromItsWindow() {
        ProgramFixture program({.settingsText = SecondWindowSettings});
        TStdForm* w = MainForm->SubForms.Items(1);
        TConfigForm form(w);

        QCOMPARE(form.windowTitle(), QStringLiteral("設定"));
        QCOMPARE(form.size(), QSize(257, 347));
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.parentWidget(), w);
        QCOMPARE(form.windowType(), Qt::Tool);
        QCOMPARE(form.windowModality(), Qt::ApplicationModal);
        QCOMPARE(form.font().family(), InterfaceFont().family());
        QCOMPARE(form.font().pixelSize(), 12);

        QCOMPARE(form.LabeledEditTitle->text(), QStringLiteral("dvipdfmx"));
        QCOMPARE(form.LabeledEditExecPath->text(), QStringLiteral("/usr/bin/dvipdfmx"));
        QCOMPARE(form.LabeledEditOption->text(), QStringLiteral("-V 4 \"%B\""));
        // The edit shows the window's stored value as it is, dot included; the dot goes when OK
        // stores the value.
        QCOMPARE(form.LabeledEditLogExt->text(), QStringLiteral(".txt"));
        QVERIFY(form.CheckBoxEnableLog->isChecked());
        QVERIFY(form.LabeledEditLogExt->isEnabled());

        QCOMPARE(form.LabeledEditTitle->EditLabel->text(), QStringLiteral("タイトル"));
        QCOMPARE(form.LabeledEditExecPath->EditLabel->text(), QStringLiteral("実行ファイル"));
        QCOMPARE(form.SetPathBtn->text(), QStringLiteral("..."));
        QCOMPARE(form.SetPathBtn->size(), QSize(24, 24));
        QCOMPARE(form.LabeledEditOption->EditLabel->text(),
                 QStringLiteral("実行時引数　( %F=ソースファイル名 )"));
        QCOMPARE(form.Memo1->toPlainText(),
                 QStringLiteral("%F = ソースファイル名\n%B = %Fの拡張子を除いた部分\n"
                                "%E = 拡張子\n    ( %F = %B . %E )"));
        QVERIFY(form.Memo1->isReadOnly());
        QCOMPARE(form.Memo1->frameShape(), QFrame::NoFrame);
        // With no frame and the dialog's own background, the legend looks like plain text on the
        // form although it is an edit.
        QCOMPARE(form.Memo1->palette().color(QPalette::Base),
                 form.palette().color(QPalette::Window));
        QCOMPARE(form.CheckBoxEnableLog->text(), QStringLiteral("ログファイル閲覧"));
        QCOMPARE(form.Label1->text(), QStringLiteral("拡張子："));
        QCOMPARE(form.LabeledEditLogExt->EditLabel->text(), QStringLiteral("filename ."));
        QVERIFY(form.LabeledEditLogExt->EditLabel->font().bold());
        QCOMPARE(form.ButtonOK->text(), QStringLiteral("&OK"));
        QVERIFY(form.ButtonOK->isDefault());
        QCOMPARE(form.ButtonCancel->text(), QStringLiteral("&Cancel"));

        // Placed as laid out: each label above its edit, the browse button right of the path,
        // the extension label left of its edit.
        form.show();
        // The layout places the widgets when the form is shown, so the geometry compared below
        // means nothing before this.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.LabeledEditTitle->EditLabel->geometry().bottom() <
                form.LabeledEditTitle->geometry().top());
        // geometry() is relative to a widget's parent, so the button and the edit are mapped to
        // the form to share one origin. The point at x = width() lies just past the edit's right
        // side.
        QVERIFY(form.SetPathBtn->mapTo(&form, QPoint()).x() >
                form.LabeledEditExecPath->mapTo(&form, QPoint(form.LabeledEditExecPath->width(), 0))
                    .x());
        QVERIFY(form.LabeledEditLogExt->EditLabel->geometry().right() <
                form.LabeledEditLogExt->geometry().left());
        QVERIFY(form.Label1->geometry().right() <
                form.LabeledEditLogExt->EditLabel->geometry().left());
        // Everything fits the fixed client area.
        QVERIFY(form.layout()->minimumSize().width() <= 257);
        QVERIFY(form.layout()->minimumSize().height() <= 347);

        // The order is not the visual one: the log extension comes before the browse button that
        // stands beside the path. The parentheses around the list keep the macro from splitting it
        // at its commas.
        QCOMPARE(TabOrder(form.LabeledEditTitle),
                 (QList<QWidget*>{form.LabeledEditTitle, form.LabeledEditExecPath,
                                  form.LabeledEditLogExt, form.SetPathBtn, form.ButtonOK,
                                  form.ButtonCancel, form.LabeledEditOption, form.CheckBoxEnableLog,
                                  form.Memo1}));
    }

    void opensCentredWithTheTitleFocused() {
        ProgramFixture program;
        TConfigForm form(MainForm->SubForms.Items(3));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Focus arrives with window system events, so the comparison is retried until it holds or
        // times out.
        QTRY_COMPARE(QApplication::focusWidget(), form.LabeledEditTitle);
        // The fake screen is 1024 x 768.
        const QPoint centre = form.frameGeometry().center();
        // QRect's centre is (first + last) / 2 in whole pixels: (0 + 1023) / 2 = 511 and (0 + 767)
        // / 2 = 383. One pixel either way allows for rounding of the frame. Centring in the 738
        // pixel high work area would give 368 and fail.
        QVERIFY2(qAbs(centre.x() - 511) <= 1 && qAbs(centre.y() - 383) <= 1,
                 qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
    }

    // OK stores all the fields even when none was edited, and storing them has side effects: the
    // window lets go of its source file and the extension is normalised.
    void okWithoutChangesDropsTheFile() {
        ProgramFixture program({.settingsText = SecondWindowSettings});
        TStdForm* w = MainForm->SubForms.Items(1);
        // Gives the window a file to lose; without it the checks for an empty SourceFile and a
        // disabled Execute item would prove little.
        w->SetSourceFile("/w/paper.dvi");
        {
            // The block ends the dialog's life before the window is examined, so the values
            // checked must have been copied into the window.
            TConfigForm form(w);
            form.ButtonOK->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QVERIFY(w->SourceFile.empty());
        QCOMPARE(w->TitleLabel->Text(), QStringLiteral("[dvipdfmx]"));
        QVERIFY(!w->MenuItemExecute->isEnabled());
        QCOMPARE(w->Title, QStringLiteral("dvipdfmx"));
        QCOMPARE(w->Executable, QStringLiteral("/usr/bin/dvipdfmx"));
        QCOMPARE(w->ExecOption, QStringLiteral("-V 4 \"%B\""));
        // The extension went through the setter, which drops the dot the file kept.
        QCOMPARE(w->LogExt, QStringLiteral("txt"));
        QVERIFY(w->EnableLog);
    }

    void okAppliesTheEdits_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("enableLog");
        QTest::addColumn<QString>("storedExtension");
        QTest::newRow("leading dot removed") << ".aux" << true << "aux";
        QTest::newRow("empty stays empty") << "" << true << "";
        // Unticking the log box greys the edit but does not discard its text: ".blg" is still
        // stored, as "blg".
        QTest::newRow("greyed extension still stored") << ".blg" << false << "blg";
    }

    void okAppliesTheEdits() {
        QFETCH(QString, extension);
        QFETCH(bool, enableLog);
        QFETCH(QString, storedExtension);
        ProgramFixture program;
        // There is no settings file here, so this window starts from its defaults, and each value
        // compared at the end comes from the edits.
        TStdForm* w = MainForm->SubForms.Items(4);
        {
            TConfigForm form(w);
            form.LabeledEditTitle->setText(QStringLiteral("upLaTeX"));
            form.LabeledEditExecPath->setText(QStringLiteral("/opt/tex/bin/uplatex"));
            form.LabeledEditOption->setText(QStringLiteral("-kanji=utf8 %F"));
            form.LabeledEditLogExt->setText(extension);
            // The click toggles, so it relies on the log box being ticked by default; were it not,
            // the click would enable the extension and the next check would fail.
            if (!enableLog) {
                form.CheckBoxEnableLog->click();
                QVERIFY(!form.LabeledEditLogExt->isEnabled());
            }
            form.ButtonOK->click();
        }
        QCOMPARE(w->Title, QStringLiteral("upLaTeX"));
        // The title shows in two more places than the field: the window's caption and, in
        // brackets, its label. All must follow the edit.
        QCOMPARE(w->windowTitle(), QStringLiteral("upLaTeX"));
        QCOMPARE(w->TitleLabel->Text(), QStringLiteral("[upLaTeX]"));
        QCOMPARE(w->Executable, QStringLiteral("/opt/tex/bin/uplatex"));
        QCOMPARE(w->ExecOption, QStringLiteral("-kanji=utf8 %F"));
        QCOMPARE(w->LogExt, storedExtension);
        QCOMPARE(w->EnableLog, enableLog);
    }

    void theLogBoxGreysTheExtensionAndItsLabel() {
        ProgramFixture program;
        TConfigForm form(MainForm);
        // The first click unticks the box, which a window without settings has ticked; the second
        // click below brings the first state back.
        form.CheckBoxEnableLog->click();
        QVERIFY(!form.LabeledEditLogExt->isEnabled());
        QVERIFY(!form.LabeledEditLogExt->EditLabel->isEnabled());
        // Label1 is a separate label, not the edit's own EditLabel, and stays enabled in both
        // states.
        QVERIFY(form.Label1->isEnabled());

        form.CheckBoxEnableLog->click();
        QVERIFY(form.LabeledEditLogExt->isEnabled());
        QVERIFY(form.LabeledEditLogExt->EditLabel->isEnabled());
        QVERIFY(form.Label1->isEnabled());
    }

    void aWindowWithoutLogOpensGreyed() {
        // Section [0] belongs to MainForm. No click is made in this test, so the greying must come
        // from the dialog's own set-up, not just from the box being toggled.
        ProgramFixture program({.settingsText = "[0]\nEnableLog=0\n"});
        TConfigForm form(MainForm);
        QVERIFY(!form.CheckBoxEnableLog->isChecked());
        QVERIFY(!form.LabeledEditLogExt->isEnabled());
        QVERIFY(!form.LabeledEditLogExt->EditLabel->isEnabled());
        QVERIFY(form.Label1->isEnabled());
    }

    void browsingFillsThePathAndCancelChangesNothing() {
        ProgramFixture program({.settingsText = SecondWindowSettings});
        TStdForm* w = MainForm->SubForms.Items(1);
        w->SetSourceFile("/w/paper.dvi");
        // One answer for two browses: the first takes this path, the second finds the queue empty,
        // which the fake reports as cancelled.
        program.platform.files.answers.push_back(QStringLiteral("/usr/local/bin/dvipdfmx"));
        {
            TConfigForm form(w);
            form.SetPathBtn->click();
            QCOMPARE(form.LabeledEditExecPath->text(), QStringLiteral("/usr/local/bin/dvipdfmx"));
            // The chooser must be owned by the dialog, not by the window behind it, because the
            // dialog is application modal.
            QCOMPARE(program.platform.files.owners, std::vector<QWidget*>{&form});
            const FileChoice& choice = program.platform.files.choices.at(0);
            // The preset is the edit's current text, not the window's stored value: the second
            // browse below starts from the path the first one filled in.
            QCOMPARE(choice.presetName, QStringLiteral("/usr/bin/dvipdfmx"));
            QCOMPARE(
                choice.filter.split(QStringLiteral(";;")),
                (QStringList{"実行ファイル (*)", "バッチファイル (*.sh)", "すべてのファイル (*)"}));

            // A cancelled browse leaves the edit as it was.
            form.SetPathBtn->click();
            QCOMPARE(form.LabeledEditExecPath->text(), QStringLiteral("/usr/local/bin/dvipdfmx"));
            QCOMPARE(program.platform.files.choices.at(1).presetName,
                     QStringLiteral("/usr/local/bin/dvipdfmx"));

            form.LabeledEditTitle->setText(QStringLiteral("other"));
            form.ButtonCancel->click();
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        // The edit held the browsed path and a new title when Cancel was clicked, yet the window
        // still has what the settings file gave it, its source file and the dot in ".txt"
        // included.
        QCOMPARE(w->Executable, QStringLiteral("/usr/bin/dvipdfmx"));
        QCOMPARE(w->Title, QStringLiteral("dvipdfmx"));
        QCOMPARE(QString::fromStdString(w->SourceFile), QStringLiteral("/w/paper.dvi"));
        QCOMPARE(w->LogExt, QStringLiteral(".txt"));
    }

    void escapeAndTheCloseButtonApplyNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape key") << true;
        QTest::newRow("window close") << false;
    }

    void escapeAndTheCloseButtonApplyNothing() {
        QFETCH(bool, escape);
        ProgramFixture program;
        TConfigForm form(MainForm);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.LabeledEditTitle->setText(QStringLiteral("changed"));
        if (escape) {
            // The key goes to the focused edit, which has no use for Escape and lets it pass up to
            // the dialog.
            QTest::keyClick(form.LabeledEditTitle, Qt::Key_Escape);
        } else {
            QVERIFY(form.close());
        }
        QVERIFY(!form.isVisible());
        // "LATEX" is the main window's title when there is no settings file.
        QCOMPARE(MainForm->Title, QStringLiteral("LATEX"));
    }

    // A bare program name is browsed for where PATH finds it, in the real chooser, which takes
    // only a file that exists; cancelled, it changes nothing.
    void theProgramIsBrowsedForWherePathFindsIt() {
        QTemporaryDir bin;
        const QString platex = bin.filePath(QStringLiteral("platex"));
        QFile program(platex);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // A search along PATH passes over files that may not be executed, so the script needs the
        // owner's execute bit.
        QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));
        const QByteArray oldPath = qgetenv("PATH");
        // The temporary folder comes first, so that its platex is found ahead of one installed on
        // the machine.
        qputenv("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
        ProgramFixture fixture;
        QtFileChooser chooser;
        // Must come after the fixture, whose fakes include a scripted chooser that this replaces.
        Platform().files = &chooser;
        TConfigForm form(MainForm);
        QCOMPARE(form.LabeledEditExecPath->text(), QStringLiteral("platex"));

        QStringList seen;
        // A std::function declared ahead of the lambda lets the lambda name itself and so schedule
        // itself again.
        std::function<void()> look;
        look = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                // The file dialog is not up yet: look again in 10 ms.
                return QTimer::singleShot(10, look);
            }
            // Records the folder, the preselected file and the mode. value(0) gives an empty
            // string when nothing is selected, so that case shows up as a difference and not as a
            // crash.
            seen << dialog->directory().absolutePath() << dialog->selectedFiles().value(0)
                 << (dialog->fileMode() == QFileDialog::ExistingFile ? QStringLiteral("existing")
                                                                     : QStringLiteral("any"));
            // Ends the dialog's modal loop; until then the click that opened it does not return.
            dialog->reject();
        };
        // Scheduled before the click, which blocks in the file dialog's own event loop; the timer
        // fires inside that loop.
        QTimer::singleShot(10, look);
        form.SetPathBtn->click();
        // PATH belongs to the whole process. It is put back ahead of the comparisons below, since
        // a failing one returns from the slot at once.
        qputenv("PATH", oldPath);

        QCOMPARE(seen, (QStringList{bin.path(), platex, QStringLiteral("existing")}));
        QCOMPARE(form.LabeledEditExecPath->text(), QStringLiteral("platex"));
    }

    // The legend is a tab stop; focused, it shows a caret that the keys move.
    void theLegendShowsACaretWhenFocused() {
        ProgramFixture program;
        TConfigForm form(MainForm);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0); // a caret that does not blink
        form.Memo1->setFocus();
        QTRY_VERIFY(form.Memo1->hasFocus());
        QTest::keyClick(form.Memo1, Qt::Key_Down);
        // Blocks count from 0: one Down from the first line of the legend puts the caret on the
        // second.
        QCOMPARE(form.Memo1->textCursor().blockNumber(), 1);
        // cursorRect() is in the viewport's coordinates, which is why the viewport is grabbed and
        // not the whole edit.
        const QRect caret = form.Memo1->cursorRect();
        const QImage image = form.Memo1->viewport()->grab().toImage();
        // The caret inverts what is under it: at the start of a line, the background.
        const QColor background = form.Memo1->palette().color(QPalette::Base);
        int inked = 0;
        // Goes down the caret's left pixel column; QRect's bottom() is the last row inside it,
        // hence <=. Half the height is enough: a caret 14 pixels high needs 7 that differ from the
        // background.
        for (int y = caret.top(); y <= caret.bottom(); ++y) {
            inked += image.pixelColor(caret.left(), y) != background ? 1 : 0;
        }
        // The flash time is set for the whole application, so it is restored before the check
        // below can return.
        QApplication::setCursorFlashTime(flashTime);
        QVERIFY2(inked >= caret.height() / 2, qPrintable(QString::number(inked)));
        QCOMPARE(form.Memo1->toPlainText().count(u'\n'), 3); // still read-only text
        QTest::keyClick(form.Memo1, Qt::Key_A);
        QCOMPARE(form.Memo1->toPlainText().count(u'\n'), 3);
        // The legend has no "a" of its own, so one found here would have been typed.
        QVERIFY(!form.Memo1->toPlainText().contains(u'a'));
    }

    void theMenuItemRunsTheDialogModallyAndDestroysIt() {
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(2);
        // A QPointer turns null when its object is destroyed, which shows below that the dialog is
        // gone and not just hidden.
        QPointer<TConfigForm> seen;
        QWidget* owner = nullptr;
        // Queued before trigger(), which returns once the dialog has closed; the timer fires while
        // the dialog is modal.
        QTimer::singleShot(0, [&seen, &owner] {
            seen = qobject_cast<TConfigForm*>(QApplication::activeModalWidget());
            if (seen) {
                owner = seen->parentWidget();
                seen->LabeledEditTitle->setText(QStringLiteral("from the menu"));
                seen->ButtonOK->click();
            }
        });
        QVERIFY(w->MenuItemConfigure->isEnabled());
        w->MenuItemConfigure->trigger();
        // Also proves that the timer found the dialog: otherwise owner would still be null, and
        // the null pointer checked next would mean nothing.
        QCOMPARE(owner, w);
        QVERIFY(seen.isNull());
        QCOMPARE(w->Title, QStringLiteral("from the menu"));
        QCOMPARE(w->findChildren<TConfigForm*>().size(), 0);
    }
};

// Supplies a main() that creates the QApplication the widgets need and runs the slots. The moc
// file is included below because a class with Q_OBJECT is defined in this source file, not in a
// header.
QTEST_MAIN(ConfigureTest)
#include "test_configure.moc"
