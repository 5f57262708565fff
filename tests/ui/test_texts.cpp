// SPDX-License-Identifier: MIT
#include "CommandShell.h"
#include "DialogParts.h"
#include "IniFile.h"
#include "ProgramFixture.h"
#include "QtMessageSink.h"
#include "Reports.h"
#include "RunMark.h"
#include "RunSupport.h"
#include "ShellLauncher.h"
#include "ShownLog.h"
#include "Translations.h"
#include "UnitConfigure.h"
#include "UnitLog.h"
#include "UnitMain.h"
#include "UnitWholeConfig.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <functional>

// The texts the user reads, in the language the desktop asks for: the test runs once with a
// Japanese and once with an English locale, and compares every text with this table.
namespace {

// One row of a text table. The rows carry no key to the widget they describe: Differences pairs
// row i with shown text i, so a table and the list of shown texts must keep the same order. The
// name serves the failure message alone.
struct Expected {
    const char* name;
    QString japanese;
    QString english;
};

// Asks for the language anew at each call, so its answer counts once initTestCase has installed
// the translations.
bool English() {
    return TranslationLanguage() == UiLanguage::English;
}

// Each text shown against its expected form in the current language; the differences, one a line.
QStringList Differences(const std::vector<Expected>& expected, const QStringList& shown) {
    QStringList differences;
    // A missing or extra text would shift every later pair, so unequal counts are reported alone,
    // as in "8 texts shown, 9 expected". This check also keeps the index into shown within range
    // in the loop below.
    if (static_cast<std::size_t>(shown.size()) != expected.size()) {
        return {
            QStringLiteral("%1 texts shown, %2 expected").arg(shown.size()).arg(expected.size())};
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QString& want = English() ? expected[i].english : expected[i].japanese;
        const QString& got = shown[static_cast<int>(i)];
        // The comparison is exact: ampersands of accelerators, full-width blanks and line breaks
        // count as well as the words.
        if (got != want) {
            // The three values go into one arg() call, which fills all places in one pass; a "%1"
            // inside a shown text is therefore not taken for a place to fill.
            differences << QStringLiteral("%1: shown \"%2\", expected \"%3\"")
                               .arg(QLatin1String(expected[i].name), got, want);
        }
    }
    return differences;
}

// Widgets whose text is cut: a label, check box or button narrower than its text, or a wrapped
// label lower than its lines.
QStringList Clipped(const QWidget* dialog) {
    QStringList clipped;
    // findChildren descends through the whole widget tree, so labels inside group boxes and tab
    // pages are measured too.
    for (const QWidget* w : dialog->findChildren<QWidget*>()) {
        // Widgets on a tab page that is not current are skipped here. A caller with several pages
        // has to make each one current and call again.
        if (!w->isVisibleTo(dialog)) {
            continue;
        }
        // Check boxes and push buttons both derive from QAbstractButton, so these two casts cover
        // all the kinds that are measured.
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        if (label == nullptr && button == nullptr) {
            continue;
        }
        const QString text = label != nullptr ? label->text() : button->text();
        // A widget of a fixed size (the browse button "...") is sized for its text alone.
        const bool fixed = w->minimumSize() == w->maximumSize();
        // Three measures apply. A wrapped label is cut when its text, broken at the present width,
        // needs more height than it has. A widget of fixed size is cut when it is narrower than
        // its bare text, and any other when it is narrower than its size hint. A fixed button 20
        // wide with a text 12 wide passes, even if its size hint asks for 80.
        const bool cut = label != nullptr && label->wordWrap()
                             ? label->heightForWidth(label->width()) > label->height()
                             : w->width() < (fixed ? w->fontMetrics().horizontalAdvance(text)
                                                   : w->sizeHint().width());
        if (cut) {
            // The message gives the size found and the size needed; for a wrapped label the needed
            // height is the one for its present width, the figure that decided the case.
            clipped << QStringLiteral("\"%1\" %2x%3, needs %4x%5")
                           .arg(text)
                           .arg(w->width())
                           .arg(w->height())
                           .arg(w->sizeHint().width())
                           .arg(label != nullptr && label->wordWrap()
                                    ? label->heightForWidth(label->width())
                                    : w->sizeHint().height());
        }
    }
    return clipped;
}

// Shows the dialog and checks it holds its texts whole within its fixed size.
void CheckFits(QDialog* dialog, const QSize& size) {
    // The dialog has to be on screen before it is measured, as the layout gives the children their
    // final geometry when it is shown. A failed check in here returns from this helper alone, and
    // the calling test runs on.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->size(), size);
    // A fixed size can be smaller than the layout's minimum, in which case the children are
    // squeezed. These two checks catch that even where no single text is cut.
    QVERIFY(dialog->layout()->minimumSize().width() <= size.width());
    QVERIFY(dialog->layout()->minimumSize().height() <= size.height());
    const QStringList clipped = Clipped(dialog);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

// The caption, text and buttons of the message box that show() opens, closed by its last button.
QStringList BoxTexts(const std::function<void()>& show) {
    // show() is expected to block in the event loop of its modal box. The timer ticks inside that
    // loop, reads the box and closes it, and so lets show() return with texts filled. The lambda
    // may capture locals by reference because poll dies with this function.
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The first ticks may come before the box is up, or find another modal widget; the timer
        // then simply tries again 10 ms later.
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        // Stopped before the box is read, so that no later tick adds the same texts a second time.
        poll.stop();
        texts << box->windowTitle() << box->text();
        // The texts follow the order of buttons(), and the rows of the expected table must follow
        // it too.
        for (const QAbstractButton* button : box->buttons()) {
            texts << button->text();
        }
        const QStringList clipped = Clipped(box);
        if (!clipped.isEmpty()) {
            // A cut text is added as one more entry, so the count no longer matches the table and
            // Differences reports it.
            texts << QStringLiteral("clipped: ") + clipped.join(u' ');
        }
        // The click ends the box's event loop. With OK and Cancel, in that order, it presses
        // Cancel; with OK alone, it presses OK.
        box->buttons().constLast()->click();
    });
    // Has to start before show(), which does not come back until the box is closed.
    poll.start(10);
    show();
    return texts;
}

// Separators are left out, as they have no text; the other items keep their order in the menu, so
// the result can be matched row by row.
QStringList MenuTexts(TStdForm* w) {
    QStringList texts;
    for (const QAction* action : w->PopupMenu1()->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

} // namespace

// initTestCase fixes the language for the whole run. Each slot after it brings one part of the
// program into a known state, collects its texts in the order of a table of Expected rows, and
// fails with the lines that Differences returns. The dialogs are also measured with CheckFits,
// because a text that is right in one language may be too long for the fixed window in the other.
class TextsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the others. The translations must be in place before a
    // ProgramFixture builds its windows, whose texts are compared later.
    void initTestCase() {
        InstallTranslations(ChooseUiLanguage(CurrentLocaleVariables()));
        // The log thus tells which column of the tables this run was compared with.
        qInfo("language: %s", English() ? "English" : "Japanese");
    }

    // The dialog is built for sub-form 1 and not run: its widgets are read directly, then it is
    // shown to be measured.
    void windowSettingsDialog() {
        ProgramFixture program;
        TConfigForm form(MainForm->SubForms.Items(1));
        const std::vector<Expected> expected{
            {"caption", QStringLiteral("設定"), QStringLiteral("Settings")},
            {"title", QStringLiteral("タイトル"), QStringLiteral("Title")},
            {"program", QStringLiteral("実行ファイル"), QStringLiteral("Program")},
            {"browse", QStringLiteral("..."), QStringLiteral("...")},
            {"arguments", QStringLiteral("実行時引数　( %F=ソースファイル名 )"),
             QStringLiteral("Arguments  ( %F = source file )")},
            {"placeholders",
             QStringLiteral("%F = ソースファイル名\n%B = %Fの拡張子を除いた部分\n%E = 拡張子\n"
                            "    ( %F = %B . %E )"),
             QStringLiteral("%F = source file name\n%B = %F without its extension\n"
                            "%E = extension\n    ( %F = %B . %E )")},
            {"log", QStringLiteral("ログファイル閲覧"), QStringLiteral("View the log file")},
            {"extension", QStringLiteral("拡張子："), QStringLiteral("Extension:")},
            {"extension's edit", QStringLiteral("filename ."), QStringLiteral("filename .")},
            {"ok", QStringLiteral("&OK"), QStringLiteral("&OK")},
            {"cancel", QStringLiteral("&Cancel"), QStringLiteral("&Cancel")},
        };
        // Same order as the rows above. Captions of the edits come from their EditLabel, a widget
        // of its own beside the edit.
        const QStringList shown{form.windowTitle(),
                                form.LabeledEditTitle->EditLabel->text(),
                                form.LabeledEditExecPath->EditLabel->text(),
                                form.SetPathBtn->text(),
                                form.LabeledEditOption->EditLabel->text(),
                                form.Memo1->toPlainText(),
                                form.CheckBoxEnableLog->text(),
                                form.Label1->text(),
                                form.LabeledEditLogExt->EditLabel->text(),
                                form.ButtonOK->text(),
                                form.ButtonCancel->text()};
        const QStringList differences = Differences(expected, shown);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        CheckFits(&form, QSize(257, 347));
        // The placeholders' note shows whole without scrolling.
        QCOMPARE(form.Memo1->verticalScrollBar()->maximum(), 0);
        // A maximum of 0 means that the scroll bar has no range, so no line of the note is wider
        // than its box.
        QCOMPARE(form.Memo1->horizontalScrollBar()->maximum(), 0);

        // The program chooser's caption and filter.
        form.SetPathBtn->click();
        // The fixture records each request for a file. Exactly one entry shows that the click
        // asked once; the reference taken next stays good as long as nothing more is asked.
        QCOMPARE(program.platform.files.choices.size(), std::size_t(1));
        const FileChoice& choice = program.platform.files.choices.front();
        QCOMPARE(choice.title, English() ? QStringLiteral("Open") : QStringLiteral("開く"));
        // Qt separates the filters by ";;" and takes the pattern from the parentheses, so a
        // translation may change the words but not these marks.
        QCOMPARE(choice.filter,
                 English() ? QStringLiteral("Programs (*);;Shell scripts (*.sh);;All files (*)")
                           : QStringLiteral(
                                 "実行ファイル (*);;バッチファイル (*.sh);;すべてのファイル (*)"));
    }

    void programSettingsDialog() {
        // The titles in sections [0] and [1] reappear in the window list: FormTitle=dvipdfmx in
        // [1] becomes the row Window 1 "dvipdfmx".
        ProgramFixture program(
            {.settingsText = QStringLiteral("[0]\nFormTitle=platex\n[1]\nFormTitle=dvipdfmx\n")});
        TWholeConfigForm form(MainForm);
        // The default shell can differ between machines, so the expected text is built with the
        // value the program itself uses.
        const QString shell = DefaultCommandShell();
        const std::vector<Expected> expected{
            {"caption", QStringLiteral("全体設定"), QStringLiteral("Program Settings")},
            {"first tab", QStringLiteral("基本設定"), QStringLiteral("General")},
            {"second tab", QStringLiteral("表示設定"), QStringLiteral("Display")},
            {"third tab", QStringLiteral("バージョン情報"), QStringLiteral("About")},
            {"windows", QStringLiteral("使用するウインドウ（コマンド）"),
             QStringLiteral("Windows in use (commands)")},
            {"main window", QStringLiteral("メインウインドウ 「platex」"),
             QStringLiteral("Main window \"platex\"")},
            {"first window", QStringLiteral("ウインドウ1 「dvipdfmx」"),
             QStringLiteral("Window 1 \"dvipdfmx\"")},
            {"shell", QStringLiteral("ユーザー用シェル (初期設定：%1)").arg(shell),
             QStringLiteral("User's shell (default: %1)").arg(shell)},
            {"editor", QStringLiteral("エディタ (%F ファイル、%L 行。空欄：既定のアプリ)"),
             QStringLiteral("Editor (%F file, %L line; empty: the default application)")},
            {"colours", QStringLiteral("カラー"), QStringLiteral("Colour")},
            {"first colour", QStringLiteral("カラー1"), QStringLiteral("Colour 1")},
            {"on top", QStringLiteral("常に手前に表示"), QStringLiteral("Always on top")},
            {"product", QStringLiteral("Tessaro"), QStringLiteral("Tessaro")},
            {"ok", QStringLiteral("OK"), QStringLiteral("OK")},
            {"cancel", QStringLiteral("Cancel"), QStringLiteral("Cancel")},
        };
        const QStringList shown{form.windowTitle(),
                                form.PageControl1->tabText(0),
                                form.PageControl1->tabText(1),
                                form.PageControl1->tabText(2),
                                form.GroupBox1->title(),
                                form.WindowCheckListBox->item(0)->text(),
                                form.WindowCheckListBox->item(1)->text(),
                                form.LabeledEditShell->EditLabel->text(),
                                form.LabeledEditEditor->EditLabel->text(),
                                form.RadioGroup1->title(),
                                form.ColorListBox->item(0)->text(),
                                form.ChkboxStayOnTop->text(),
                                form.LabelProduct->text(),
                                form.ButtonOK->text(),
                                form.ButtonCancel->text()};
        const QStringList differences = Differences(expected, shown);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        // Every page holds its texts whole; the page names fit side by side.
        for (int page = 0; page < form.PageControl1->count(); ++page) {
            // Clipped passes over widgets of hidden pages, so each page has to be current when it
            // is measured. The size must stay the same on all of them.
            form.PageControl1->setCurrentIndex(page);
            CheckFits(&form, QSize(252, 302));
        }
        const QTabBar* tabs = form.PageControl1->tabBar();
        // Tab 2 is the last of the three. Its right edge inside the control means that all the
        // tabs are in view without scrolling.
        QVERIFY(tabs->tabRect(2).right() < form.PageControl1->width());
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // Tab names are painted by the tab bar and are neither labels nor buttons, so Clipped
            // does not see them and they are measured here.
            QVERIFY(tabs->tabRect(tab).width() >=
                    tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)));
        }
        // The same holds for the titles of group boxes, which the box paints into its own frame.
        for (const QGroupBox* group : {form.GroupBox1, form.RadioGroup1}) {
            QVERIFY2(group->fontMetrics().horizontalAdvance(group->title()) < group->width(),
                     qPrintable(group->title()));
        }
        const QListWidget* list = form.WindowCheckListBox;
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            // visualItemRect is given in the coordinates of the viewport, so a bottom edge above
            // the viewport's height means that the row shows whole without scrolling.
            QVERIFY2(list->visualItemRect(item).bottom() < list->viewport()->height(),
                     qPrintable(item->text()));
        }
    }

    // The window starts without a source file, so the first tooltip is the hint to drop one. The
    // hint to double-click is checked after a file has been set.
    void buttonWindowMenuAndTooltips() {
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(1);
        const std::vector<Expected> expected{
            {"run", QStringLiteral("実行(&E)"), QStringLiteral("&Run")},
            {"open", QStringLiteral("開く(&O)..."), QStringLiteral("&Open...")},
            {"folder", QStringLiteral("フォルダ(&F)..."), QStringLiteral("&Folder...")},
            {"shell", QStringLiteral("コマンドシェル(&S)..."), QStringLiteral("Command &Shell...")},
            {"log", QStringLiteral("ログ(&L)..."), QStringLiteral("&Log...")},
            {"configure", QStringLiteral("このウインドウの設定(&C)..."),
             QStringLiteral("&Configure This Window...")},
            {"whole", QStringLiteral("プログラム全体の設定(&A)..."),
             QStringLiteral("Settings for &All Windows...")},
            {"exit", QStringLiteral("終了(&X)"), QStringLiteral("E&xit")},
            {"tooltip without a file", QStringLiteral("ファイルをドロップしてください"),
             QStringLiteral("Drop a file here")},
        };
        // The tooltip is appended to the eight menu texts as the ninth, where the table has its
        // last row.
        const QStringList shown = MenuTexts(w) << w->toolTip();
        const QStringList differences = Differences(expected, shown);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        // Every accelerator is a letter of its item, one per item.
        QSet<QChar> keys;
        for (const QString& text : MenuTexts(w)) {
            const qsizetype amp = text.indexOf(u'&');
            // An ampersand must be present with a character after it: "E&xit" gives x, and a text
            // that ends in "&" fails.
            QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
            // Keys are compared in lower case because the menu does not tell "&A" from "&a"; two
            // such items would share one key.
            QVERIFY2(!keys.contains(text[amp + 1].toLower()), qPrintable(text));
            keys.insert(text[amp + 1].toLower());
        }

        SourceFolder src;
        // The file really exists in a folder of its own, so the new tooltip is the one for a file
        // that can be run.
        w->SetSourceFile(src.Make(QStringLiteral("paper.tex")).toStdString());
        QCOMPARE(w->toolTip(), English() ? QStringLiteral("Double-click to run")
                                         : QStringLiteral("ダブルクリックで実行します"));
    }

    // Times are handed in and not measured, so the durations are exact and the test does not wait.
    // Each RunProgress is brought into one state, and RunStateText turns it into words.
    void runMarkTexts() {
        using Clock = RunProgress::Clock;
        // Any fixed point serves as the start, since the texts depend on the difference between
        // end and start.
        const Clock::time_point start{};
        RunProgress running;
        running.Launched(start);
        RunProgress failed;
        // Launched returns the number of the launch, which Ended needs to know which run is over.
        // 1200 ms are shown as 1.2 s.
        failed.Ended(failed.Launched(start), RunOutcome{RunOutcome::Ending::Exited, 12},
                     start + std::chrono::milliseconds(1200));
        RunProgress killed;
        // For a signalled end the second value is the signal's number and not an exit code. 185 s
        // are 3 × 60 + 5, shown as 3 min 5 s.
        killed.Ended(killed.Launched(start), RunOutcome{RunOutcome::Ending::Signalled, SIGKILL},
                     start + std::chrono::seconds(185));
        RunProgress warned;
        // The number of the launch is kept here because both Ended and Warned refer to it.
        const int launch = warned.Launched(start);
        // 3723 s are 3600 + 2 × 60 + 3, shown as 1 h 2 min 3 s.
        warned.Ended(launch, RunOutcome{RunOutcome::Ending::Exited, 0},
                     start + std::chrono::seconds(3723));
        // Warnings arrive after the end of the run. With exit code 0 the run still reads as
        // succeeded, with the count 3 added.
        warned.Warned(launch, 3);
        const std::vector<Expected> expected{
            {"running", QStringLiteral("実行中"), QStringLiteral("Running")},
            {"failed", QStringLiteral("失敗 (終了コード 12) — 1.2 秒"),
             QStringLiteral("Failed (exit code 12) — 1.2 s")},
            {"killed", QStringLiteral("失敗 (シグナル SIGKILL) — 3 分 5 秒"),
             QStringLiteral("Failed (signal SIGKILL) — 3 min 5 s")},
            {"warned", QStringLiteral("成功 (警告 3) — 1 時間 2 分 3 秒"),
             QStringLiteral("Succeeded (warnings: 3) — 1 h 2 min 3 s")},
        };
        const QStringList shown{RunStateText(running), RunStateText(failed), RunStateText(killed),
                                RunStateText(warned)};
        const QStringList differences = Differences(expected, shown);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    void messageBoxes() {
        ProgramFixture program;
        // The fixture's own sink records messages without a box; a real one is made here because
        // the caption and the buttons are under test.
        QtMessageSink real;
        const QStringList message =
            BoxTexts([&] { real.ShowErrorMessage(nullptr, QStringLiteral("x")); });
        const QStringList report =
            BoxTexts([&] { real.ShowErrorReport(nullptr, QStringLiteral("y")); });
        const std::vector<Expected> expected{
            {"message caption", QStringLiteral("エラー"), QStringLiteral("Error")},
            {"message text", QStringLiteral("x"), QStringLiteral("x")},
            {"message ok", QStringLiteral("OK"), QStringLiteral("OK")},
            {"message cancel", QStringLiteral("キャンセル"), QStringLiteral("Cancel")},
            {"report caption", QStringLiteral("Tessaro"), QStringLiteral("Tessaro")},
            {"report text", QStringLiteral("y"), QStringLiteral("y")},
            {"report ok", QStringLiteral("OK"), QStringLiteral("OK")},
        };
        // Four texts of the message and three of the report are joined to match the seven rows.
        const QStringList differences = Differences(expected, message + report);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    // Provokes six failures one after the other and compares what the fixture's message sink has
    // recorded. Every step must yield exactly one text, or the counts differ.
    void messageTexts() {
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(1);
        SourceFolder src;
        const QString source = src.Make(QStringLiteral("gone/paper.tex"));
        w->SetSourceFile(source.toStdString());
        // The file goes first while its folder stays, so running complains about the file. The
        // folder is removed after that, and opening it gives the second message.
        QFile::remove(source);
        w->MenuItemExecute->trigger();
        QDir(src.Path() + QStringLiteral("gone")).removeRecursively();
        w->MenuItemFolder1->trigger();

        const QString present = src.Make(QStringLiteral("here/paper.tex"));
        // A file that exists is needed now: the run has to get as far as the launcher, whose next
        // result is set by hand.
        w->SetSourceFile(present.toStdString());
        program.platform.launcher.nextResult = ShellResult::ArgumentsTooLong;
        w->MenuItemExecute->trigger();
        // A result without an explanation of its own shows just its number, "(2)", where the one
        // before adds the reason after "(24)".
        program.platform.launcher.nextResult = 2;
        w->MenuItemExecute->trigger();

        // The error object is handed over directly, so no unwritable folder is needed to get its
        // text.
        ReportError(nullptr, SettingsWriteError("/ro/tessaro.INI"));
        TLogForm viewer(w);
        // Nothing made none.log, so Load fails, and ReportingErrors turns the failure into a
        // recorded report.
        ReportingErrors(nullptr, [&] { viewer.Load(src.Path() + QStringLiteral("none.log")); });

        // Without the final slash, which the expected text adds itself; src.Path() already ends in
        // one.
        const QString folder = src.Path() + QStringLiteral("gone");
        const std::vector<Expected> expected{
            {"missing file", QStringLiteral("ファイル\"%1\"がみつかりません.").arg(source),
             QStringLiteral("File \"%1\" not found.").arg(source)},
            {"missing folder", QStringLiteral("フォルダ\"%1/\"がみつかりません.").arg(folder),
             QStringLiteral("Folder \"%1/\" not found.").arg(folder)},
            {"arguments too long",
             QStringLiteral("実行ファイルを実行できません.(24) 引数が長すぎます."),
             QStringLiteral("Cannot run the program (24): the argument list is too long.")},
            {"refused", QStringLiteral("実行ファイルを実行できません.(2)"),
             QStringLiteral("Cannot run the program (2)")},
            {"settings", QStringLiteral("/ro/tessaro.INI に書き込めません."),
             QStringLiteral("Cannot write to /ro/tessaro.INI.")},
            {"log", QStringLiteral("ファイル %1none.log は開けません.").arg(src.Path()),
             QStringLiteral("Cannot open file %1none.log.").arg(src.Path())},
        };
        // Messages come before reports, whatever the order in time, so the table lists the rows in
        // that order.
        const QStringList shown =
            program.platform.messages.errorMessages + program.platform.messages.errorReports;
        const QStringList differences = Differences(expected, shown);
        // All the shown texts are printed as well, because a mere difference in count would not
        // tell which one is missing or extra.
        QVERIFY2(differences.isEmpty(),
                 qPrintable(differences.join(u'\n') + u'\n' + shown.join(u'\n')));
    }

    void logViewerStatusBar() {
        ProgramFixture program;
        SourceFolder src;
        // The log holds one error (the line led by "!"), one LaTeX warning and one overfull box,
        // hence 1, 1 and 1 in the status bar.
        const QString log =
            src.Make(QStringLiteral("x.log"),
                     "This is pdfTeX, Version 3.141592653-2.6-1.40.24 (TeX Live 2022) (preloaded "
                     "format=pdflatex)\n! Undefined control sequence.\nl.3 \\foo\n\n"
                     "LaTeX Warning: Reference `a' on page 1 undefined on input line 4.\n\n"
                     "Overfull \\hbox (1.0pt too wide) in paragraph at lines 5--6\n");
        TLogForm viewer(MainForm->SubForms.Items(1));
        viewer.Load(log);
        viewer.show();
        // The counts are complete once the log has been read to its end, so each load is waited
        // for before the status bar is looked at.
        QVERIFY(WaitUntilRead(&viewer));
        // Kept as a copy, since each of the next steps changes the same message.
        const QString counts = ViewerStatusBar(&viewer)->currentMessage();
        QTest::keyClick(&viewer, Qt::Key_F5);
        QVERIFY(WaitUntilRead(&viewer));
        const QString reloaded = ViewerStatusBar(&viewer)->currentMessage();
        QTest::keyClick(&viewer, Qt::Key_F, Qt::ControlModifier);
        // The word does not occur in the log. F3 then searches for it, and its note is added after
        // the counts and the note on reloading, which both stay.
        QTest::keyClicks(ViewerFindEdit(&viewer), QStringLiteral("nowhere"));
        QTest::keyClick(&viewer, Qt::Key_F3);
        const QString notFound = ViewerStatusBar(&viewer)->currentMessage();
        const std::vector<Expected> expected{
            {"counts", QStringLiteral("エラー 1　警告 1　ボックス 1"),
             QStringLiteral("Errors 1  Warnings 1  Boxes 1")},
            {"reloaded", QStringLiteral("エラー 1　警告 1　ボックス 1　読み直しました"),
             QStringLiteral("Errors 1  Warnings 1  Boxes 1  Reloaded")},
            {"not found",
             QStringLiteral(
                 "エラー 1　警告 1　ボックス 1　読み直しました　「nowhere」は見つかりません"),
             QStringLiteral("Errors 1  Warnings 1  Boxes 1  Reloaded  \"nowhere\" not found")},
        };
        const QStringList differences = Differences(expected, {counts, reloaded, notFound});
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }
};

QTEST_MAIN(TextsTest)
#include "test_texts.moc"
