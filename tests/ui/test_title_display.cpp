#include "ProgramFixture.h"
#include "UnitMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>

class TitleDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void aSourceFileShowsItsNameAndEnablesRunning() {
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(0);
        w->MenuItemLog->setEnabled(true);

        w->SetSourceFile(QStringLiteral("/home/u/論文/ソース.tex"));
        QCOMPARE(w->TitleLabel->text(), QStringLiteral("ソース.tex"));
        QVERIFY(w->TitleLabel->font().underline());
        QVERIFY(!w->TitleLabel->font().bold());
        QCOMPARE(w->TitleLabel->font().pointSize(), 9);
        QCOMPARE(w->PopupMenu1->defaultAction(), w->MenuItemExecute);
        QVERIFY(w->MenuItemExecute->isEnabled());
        QVERIFY(w->MenuItemFolder1->isEnabled());
        QVERIFY(w->MenuItemShell->isEnabled());
        QVERIFY(!w->MenuItemLog->isEnabled());
        QCOMPARE(w->toolTip(), QStringLiteral("ダブルクリックで実行します"));
        QCOMPARE(w->TitleLabel->toolTip(), w->toolTip());
        QCOMPARE(w->TitleLabel->palette().color(QPalette::WindowText), QColor(48, 48, 48));

        w->SetSourceFile(QString());
        QCOMPARE(w->TitleLabel->text(), QStringLiteral("[LATEX]"));
        QVERIFY(w->TitleLabel->font().bold());
        QCOMPARE(w->PopupMenu1->defaultAction(), w->MenuItemOpen);
        QVERIFY(!w->MenuItemExecute->isEnabled());
        QVERIFY(!w->MenuItemFolder1->isEnabled());
        QVERIFY(!w->MenuItemShell->isEnabled());
        QCOMPARE(w->toolTip(), QStringLiteral("ファイルをドロップしてください"));
        QCOMPARE(w->TitleLabel->palette().color(QPalette::WindowText), QColor(80, 80, 80));
    }

    void namesAreShownAsTheyAre() {
        ProgramFixture program;
        MainForm->SetSourceFile(QStringLiteral("/w/R&D <b>x.tex"));
        QCOMPARE(MainForm->TitleLabel->text(), QStringLiteral("R&D <b>x.tex"));
        QCOMPARE(MainForm->TitleLabel->textFormat(), Qt::PlainText);
    }

    void theLabelIsFittedAndCentred_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("short name") << "a.tex" << 9;
        QTest::newRow("name with breaks") << "a very long file name with blanks.tex" << 8;
        QTest::newRow("name without breaks") << "averyveryverylongfilenamewithoutblanks.tex" << 8;
    }

    void theLabelIsFittedAndCentred() {
        QFETCH(QString, name);
        QFETCH(int, pointSize);
        ProgramFixture program;
        MainForm->SetSourceFile(QStringLiteral("/w/") + name);
        const QLabel* label = MainForm->TitleLabel;
        QCOMPARE(label->font().pointSize(), pointSize);
        const QRect box = label->geometry();
        QCOMPARE(box.x(), (115 - box.width()) / 2);
        QCOMPARE(box.y(), (50 - box.height()) / 2);
        const QFontMetrics metrics(label->font());
        if (name.contains(u' ')) {
            QVERIFY(box.width() <= 115 - 16);
            QVERIFY(box.height() > metrics.height());
        } else if (pointSize == 8) {
            QVERIFY(box.width() >= metrics.horizontalAdvance(name));
            QVERIFY(box.width() > 115);
        }
    }

    void settingTheTitleDropsTheFile() {
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(3);
        w->SetSourceFile(QStringLiteral("/w/a.tex"));
        w->SetTitle(QStringLiteral("dvipdfmx"));
        QVERIFY(w->SourceFile.isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("dvipdfmx"));
        QCOMPARE(w->TitleLabel->text(), QStringLiteral("[dvipdfmx]"));
        QVERIFY(!w->MenuItemExecute->isEnabled());
    }

    void aLeadingDotOfTheLogExtensionIsRemoved_data() {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("stored");
        QTest::newRow("with dot") << ".aux"
                                  << "aux";
        QTest::newRow("without dot") << "txt"
                                     << "txt";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only a dot") << "."
                                    << "";
        QTest::newRow("two dots") << "..x"
                                  << ".x";
        QTest::newRow("long") << "." + QString(300, u'e') << QString(255, u'e');
    }

    void aLeadingDotOfTheLogExtensionIsRemoved() {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        ProgramFixture program;
        MainForm->SetLogExt(entered);
        QCOMPARE(MainForm->LogExt, stored);
    }
};

QTEST_MAIN(TitleDisplayTest)
#include "test_title_display.moc"
