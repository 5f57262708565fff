// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "UnitMain.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QtTest>
#include <algorithm>

namespace {

// The size of the client area that the tests on centring calculate with. It is written out here,
// so a change of the window's size must be made here as well.
constexpr int ClientWidth = 115;
constexpr int ClientHeight = 50;
// 115 - 16 = 99. A label of that width, once centred, keeps 8 pixels free on either side.
constexpr int WrapWidth = ClientWidth - 16;

// File names as users have them: ASCII words of random lengths, Japanese, both mixed, long runs
// that allow no break, names led by "-" and blanks, and the names once seen cut off.
QStringList GeneratedNames(int count) {
    // These four come first, so they are tested however small the count is; a count below 4 still
    // returns all four.
    QStringList names{"the chapter on.tex", "version of paper.tex", "on review of version.tex",
                      "- bb chapter bb.tex"};
    // A fixed seed: a name that fails comes back in the next run.
    QRandomGenerator random(13);
    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMWQ0123456789");
    const QString japanese =
        QStringLiteral("あいうえおかきくけこさしすせそたちつてとのはまやらわんアイウエオカキクケコ"
                       "サシスセソタチツテトノハマヤラワン論文第一稿章節図表参考資料報告書版改訂");
    const QString marks = QStringLiteral("-_.,()[]&!'#%+=~「」、。");
    // Draws each character by itself. The generator is captured by reference, so every call moves
    // it on and no two words are drawn from the same place in its sequence.
    const auto run = [&](const QString& chars, int length) {
        QString text;
        for (int i = 0; i < length; ++i) {
            text += chars.at(random.bounded(chars.size()));
        }
        return text;
    };
    // Joins 1 to most words, with one or two blanks between them and none after the last, as n is
    // 1 by then. word is called afresh for each place.
    const auto words = [&](int most, const auto& word) {
        QString text;
        for (int n = 1 + random.bounded(most); n > 0; --n) {
            text += word() + (n > 1 ? QString(1 + random.bounded(2), u' ') : QString());
        }
        return text;
    };
    const auto latinWord = [&] {
        return run(latin, 1 + random.bounded(12));
    };
    const auto japaneseWord = [&] {
        return run(japanese, 1 + random.bounded(10));
    };
    const auto mixedWord = [&] {
        // Marks, Japanese and Latin words each get a third: one in three are marks, and the
        // remaining two thirds are halved.
        return random.bounded(3) == 0   ? run(marks, 1 + random.bounded(2))
               : random.bounded(2) == 0 ? japaneseWord()
                                        : latinWord();
    };
    const auto shortWord = [&] {
        return run(latin, 1 + random.bounded(3));
    };
    while (names.size() < count) {
        QString name;
        // Each pass adds one name, so the size of the list also selects the kind, and the six
        // kinds take turns. With four names given, the first pass takes case 4.
        switch (names.size() % 6) {
        case 0:
            name = words(6, latinWord);
            break;
        case 1:
            name = words(3, japaneseWord);
            break;
        case 2:
            name = words(6, mixedWord);
            break;
        case 3:
            // 15 to 64 characters without a blank.
            name = run(latin + marks, 15 + random.bounded(50));
            break;
        case 4:
            // One to three hyphens or blanks stand in front of the words.
            name = QString(1 + random.bounded(3), random.bounded(2) == 0 ? u'-' : u' ') +
                   words(5, latinWord);
            break;
        default:
            name = words(8, shortWord);
            break;
        }
        names << name + (random.bounded(4) == 0 ? QStringLiteral(".sty") : QStringLiteral(".tex"));
    }
    return names;
}

// The width of the widest part of the text between two places where a line may break, trailing
// blanks left out, its ink included: no line needs to be wider. Blanks that lead the text stay
// with the part after them, as a line of blanks alone is never made.
qreal WidestUnbreakablePart(const QString& text, const QFont& font) {
    // Gives everyDrawnLineLiesInsideTheLabel its measure for a label that had to grow beyond the
    // wrap width. The text is cut at each place where Unicode line breaking allows a break, and
    // the widest piece wins.
    const QFontMetricsF metrics(font);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qreal widest = 0;
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end != -1; end = breaks.toNextBoundary()) {
        QString part = text.mid(start, end - start);
        // Blanks at the end of a line need no room: "the " counts as "the".
        while (part.endsWith(u' ')) {
            part.chop(1);
        }
        // start is left where it is, so that leading blanks join the next part. For "  ab.tex" the
        // piece of blanks is passed over, and the part then measured is the whole "  ab.tex".
        if (part.isEmpty()) {
            continue;
        }
        // The ink of the last letter can reach past the advance, so the larger of the two counts.
        widest = std::max(
            {widest, metrics.horizontalAdvance(part), metrics.tightBoundingRect(part).right()});
        start = end;
    }
    return widest;
}

// Where the label's drawing puts ink, drawn without clipping on a margin around the label.
QRect InkDrawn(const TTitleLabel& label) {
    constexpr int Margin = 40;
    // The margin of 40 pixels on each side catches ink that leaves the label; a label of 100 x 30
    // gets a canvas of 180 x 110.
    QImage canvas(label.size() + QSize(2 * Margin, 2 * Margin), QImage::Format_RGB32);
    // A new QImage has undefined contents, so it must be filled before pixels can be compared with
    // white.
    canvas.fill(Qt::white);
    {
        // The painter lives in a block of its own, so it has finished with the image before the
        // pixels are read.
        QPainter painter(&canvas);
        painter.translate(Margin, Margin);
        label.DrawLines(painter);
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // Any shade other than pure white counts, so the faint pixels of smoothed edges are
            // ink too.
            if (canvas.pixel(x, y) != qRgb(255, 255, 255)) {
                // Shifted back to the label's coordinates: a negative x or y is ink to the left of
                // the label or above it. The union starts from a null rectangle, which stays empty
                // if nothing was drawn.
                ink |= QRect(x - Margin, y - Margin, 1, 1);
            }
        }
    }
    return ink;
}

} // namespace

// Each test body makes a ProgramFixture of its own, sets a file or title on one of its forms, and
// reads the result from the form's label, menu and tooltip. The drawing itself is checked on a
// separate label, with GeneratedNames as input, InkDrawn for what was painted and
// WidestUnbreakablePart for the width allowed.
class TitleDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void aSourceFileShowsItsNameAndEnablesRunning() {
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(0);
        // Enabled by hand, so that the check further down shows that setting a file switches it
        // off.
        w->MenuItemLog->setEnabled(true);

        w->SetSourceFile("/home/u/論文/ソース.tex");
        QCOMPARE(w->TitleLabel->Text(), QStringLiteral("ソース.tex"));
        QVERIFY(w->TitleLabel->font().underline());
        QVERIFY(!w->TitleLabel->font().bold());
        QCOMPARE(w->TitleLabel->font().pointSize(), 9);
        QCOMPARE(w->PopupMenu1()->defaultAction(), w->MenuItemExecute);
        QVERIFY(w->MenuItemExecute->isEnabled());
        QVERIFY(w->MenuItemFolder1->isEnabled());
        QVERIFY(w->MenuItemShell->isEnabled());
        QVERIFY(!w->MenuItemLog->isEnabled());
        QCOMPARE(w->toolTip(), QStringLiteral("ダブルクリックで実行します"));
        QCOMPARE(w->TitleLabel->toolTip(), w->toolTip());
        QCOMPARE(w->TitleLabel->palette().color(QPalette::WindowText), QColor(48, 48, 48));

        // An empty path is the way back to the state without a file: the bracketed title in bold,
        // Open as the default action, and the items that need a file disabled.
        w->SetSourceFile({});
        QCOMPARE(w->TitleLabel->Text(), QStringLiteral("[LATEX]"));
        QVERIFY(w->TitleLabel->font().bold());
        QCOMPARE(w->PopupMenu1()->defaultAction(), w->MenuItemOpen);
        QVERIFY(!w->MenuItemExecute->isEnabled());
        QVERIFY(!w->MenuItemFolder1->isEnabled());
        QVERIFY(!w->MenuItemShell->isEnabled());
        QCOMPARE(w->toolTip(), QStringLiteral("ファイルをドロップしてください"));
        QCOMPARE(w->TitleLabel->palette().color(QPalette::WindowText), QColor(80, 80, 80));
    }

    void namesAreShownAsTheyAre() {
        ProgramFixture program;
        // "&" and "<b>" would be read as an accelerator and as markup by a plain QLabel; here they
        // must come through as characters.
        MainForm->SetSourceFile("/w/R&D <b>x.tex");
        QCOMPARE(MainForm->TitleLabel->Text(), QStringLiteral("R&D <b>x.tex"));
    }

    // Qt Test runs the function of the same name once for each row. A short name keeps 9 points,
    // and the two long ones go down to 8.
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
        MainForm->SetSourceFile("/w/" + name.toStdString());
        const TTitleLabel* label = MainForm->TitleLabel;
        QCOMPARE(label->font().pointSize(), pointSize);
        const QRect box = label->geometry();
        // A label wider than the window gets a negative x and sticks out equally on both sides:
        // 129 wide gives (115 - 129) / 2 = -7.
        QCOMPARE(box.x(), (115 - box.width()) / 2);
        QCOMPARE(box.y(), (50 - box.height()) / 2);
        const QFontMetrics metrics(label->font());
        // Blanks allow breaks, so this name must stay within 99 pixels and take more than one
        // line.
        if (name.contains(u' ')) {
            QVERIFY(box.width() <= 115 - 16);
            QVERIFY(box.height() > metrics.height());
        } else if (pointSize == 8) {
            // Without a blank the name is not cut or squeezed: the label grows to the full width
            // of the text, even beyond the window.
            QVERIFY(box.width() >= metrics.horizontalAdvance(name));
            QVERIFY(box.width() > 115);
        }
    }

    // Measured and drawn with one line breaking: at both sizes, bold and underlined, every line
    // drawn lies wholly inside the label, no line is wider than the text makes it, and the label
    // is centred on the client area, inside it whenever it is no larger.
    void everyDrawnLineLiesInsideTheLabel() {
        ProgramFixture program;
        const QStringList names = GeneratedNames(3000);
        // Laid out directly and not through a form, so that every name can be tried at both sizes
        // and in both styles, whichever the program would choose for it.
        TTitleLabel label(nullptr);
        QPalette black = label.palette();
        // Black on the white canvas gives InkDrawn the clearest contrast.
        black.setColor(QPalette::WindowText, Qt::black);
        label.setPalette(black);
        int inside = 0;
        for (const QString& name : names) {
            for (const int points : {9, 8}) {
                for (const bool underlined : {true, false}) {
                    // Starts from the program's own font, so that the family is the one users see.
                    QFont font = MainForm->TitleLabel->font();
                    font.setPointSize(points);
                    font.setUnderline(underlined);
                    font.setBold(!underlined);
                    label.LayOut(name, font, WrapWidth);
                    const QString what = QStringLiteral("\"%1\" at %2 pt%3")
                                             .arg(name)
                                             .arg(points)
                                             .arg(underlined ? " underlined" : " bold");
                    const QRect ink = InkDrawn(label);
                    // An empty drawing would tell nothing about where the lines lie, so it counts
                    // as a failure.
                    QVERIFY2(!ink.isEmpty(), qPrintable(what));
                    QVERIFY2(label.rect().contains(ink),
                             qPrintable(what + QStringLiteral(": ink %1,%2 %3x%4 in a %5x%6 label")
                                                   .arg(ink.x())
                                                   .arg(ink.y())
                                                   .arg(ink.width())
                                                   .arg(ink.height())
                                                   .arg(label.width())
                                                   .arg(label.height())));
                    // What reaches past the advance (an emboldened face, a pixel of smoothing on
                    // either side) widens a line by a few pixels at most.
                    const qreal widest =
                        std::max<qreal>(WrapWidth, WidestUnbreakablePart(name, font));
                    // With a widest part of 60 the wrap width of 99 decides and the limit is 104;
                    // with a part of 150 it is 155.
                    QVERIFY2(
                        label.width() <= widest + 5,
                        qPrintable(
                            what +
                            QStringLiteral(": %1 wide, need %2").arg(label.width()).arg(widest)));
                }
            }

            // The same name now goes through the form, which chooses the size itself and places
            // the label.
            MainForm->SetSourceFile("/w/" + name.toStdString());
            const QRect box = MainForm->TitleLabel->geometry();
            QCOMPARE(box.x(), (ClientWidth - box.width()) / 2);
            QCOMPARE(box.y(), (ClientHeight - box.height()) / 2);
            // A label larger than the window cannot lie inside it, so it is left out here and not
            // counted.
            if (box.width() <= ClientWidth && box.height() <= ClientHeight) {
                QVERIFY2(MainForm->rect().contains(box), qPrintable(name));
                ++inside;
            }
        }
        // Most names fit the window: the check above is not idle.
        QVERIFY(inside > names.size() * 3 / 4);
    }

    // The third name is the one that does not keep 9 points; all four take two lines.
    void theFourNamesOnceCutOffFitInTheirLines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("lines");
        QTest::newRow("the chapter on") << "the chapter on.tex" << 9 << 2;
        QTest::newRow("version of paper") << "version of paper.tex" << 9 << 2;
        QTest::newRow("on review of version") << "on review of version.tex" << 8 << 2;
        QTest::newRow("- bb chapter bb") << "- bb chapter bb.tex" << 9 << 2;
    }

    void theFourNamesOnceCutOffFitInTheirLines() {
        QFETCH(QString, name);
        QFETCH(int, pointSize);
        QFETCH(int, lines);
        ProgramFixture program;
        MainForm->SetSourceFile("/w/" + name.toStdString());
        const TTitleLabel* label = MainForm->TitleLabel;
        QCOMPARE(label->font().pointSize(), pointSize);
        // The lines' own heights, and a pixel or two of what reaches past them.
        const int lineHeight = QFontMetrics(label->font()).height();
        QVERIFY(label->height() >= lines * lineHeight);
        QVERIFY(label->height() < lines * lineHeight + lineHeight / 2);
        QVERIFY(MainForm->rect().contains(label->geometry()));
    }

    void settingTheTitleDropsTheFile() {
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(3);
        w->SetSourceFile("/w/a.tex");
        // SetTitle takes the place of a file name: the path is emptied, running is disabled, and
        // the label shows the title in brackets while the window's caption shows it without them.
        w->SetTitle(QStringLiteral("dvipdfmx"));
        QVERIFY(w->SourceFile.empty());
        QCOMPARE(w->windowTitle(), QStringLiteral("dvipdfmx"));
        QCOMPARE(w->TitleLabel->Text(), QStringLiteral("[dvipdfmx]"));
        QVERIFY(!w->MenuItemExecute->isEnabled());
    }

    // One dot is taken off and no more, so "..x" keeps its second.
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
        // 301 characters go in and 255 letters come out, which shows that the dot is removed
        // before the text is cut; the other way round, 254 would remain.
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
