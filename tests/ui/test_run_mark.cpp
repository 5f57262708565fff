// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "RunSupport.h"
#include "UnitMain.h"

#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

namespace {

using Outcome = std::optional<RunOutcome>;

// Checks how a window shows the state of the runs it started, as a second tooltip line and as a
// small mark painted into the window. The launcher is a recorder, so no program runs: a test
// starts a run, takes the onEnded callback from the recorded request and calls it with the outcome
// it wants. Between these steps it reads the tooltip or grabs the window. Mark tests compare such
// grabs pixel by pixel, taking one without the mark, or with another mark, as the baseline.
const RunOutcome Success{RunOutcome::Ending::Exited, 0};
const RunOutcome Exit12{RunOutcome::Ending::Exited, 12};
// Signal 9 is SIGKILL, the name the tooltip row for this outcome expects.
const RunOutcome Killed{RunOutcome::Ending::Signalled, 9};

const QString RunHint = QStringLiteral("ダブルクリックで実行します");

// The pixels where two images of a window differ.
QList<QPoint> Differences(const QImage& a, const QImage& b) {
    // Both images must have the same size, since the loops take their limits from a alone. Points
    // come out row by row, left to right.
    QList<QPoint> points;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                points.push_back({x, y});
            }
        }
    }
    return points;
}

QRect Bounds(const QList<QPoint>& points) {
    // A default QRect is null and uniting it with another gives that other one, so the first point
    // sets the bounds and does not stretch them from 0,0. Points (3,4) and (5,9) give a 3 x 6
    // rectangle; an empty list gives width and height 0.
    QRect bounds;
    for (const QPoint& p : points) {
        bounds |= QRect(p, QSize(1, 1));
    }
    return bounds;
}

// The light pixels of part of an image: the mark's symbol, whatever its badge's colour.
QList<QPoint> LightPixels(const QImage& image, const QRect& part) {
    // The points keep the image's own coordinates in a fixed order, so two lists taken from the
    // same part are equal just when the light pixels coincide.
    QList<QPoint> light;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            // Lightness runs from 0 to 255: white has 255 and a fully saturated hue about 127, so
            // 200 tells a near-white symbol from a strongly coloured ground.
            if (QColor(image.pixel(x, y)).lightness() >= 200) {
                light.push_back({x, y});
            }
        }
    }
    return light;
}

} // namespace

// QTest keeps the cells of a data table as QVariant, which needs the type registered for the
// outcome column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<RunOutcome>)

class RunMarkTest : public QObject {
    Q_OBJECT

private:
    // The order of the members matters. They are initialised from the top, so w and launcher are
    // read once the fixture has started the program, and destroyed from the bottom, so the source
    // folder outlives the program.
    struct Setup {
        SourceFolder src;
        ProgramFixture program;
        TStdForm* w = MainForm->SubForms.Items(1);
        RecordingLauncher& launcher = program.platform.launcher;

        // Runs the window's program on file; returns the launch's report line.
        std::function<void(const Outcome&)> RunOn(const QString& file) {
            // The file must exist: a missing one adds no request, and back() would then give an
            // older run's callback or fail on an empty list. A refused launch is still recorded.
            // The callback is returned by value, so it stays usable when requests grows or the
            // Setup is gone.
            w->SetSourceFile(file.toStdString());
            w->MenuItemExecuteClick();
            return launcher.requests.back().onEnded;
        }
    };

    static QString StateLine(const TStdForm* w) {
        // Without a run to tell of, the tooltip is the hint alone, which splits into one line and
        // gives an empty string here.
        const QStringList lines = w->toolTip().split(u'\n');
        return lines.size() == 2 ? lines[1] : QString();
    }

private slots:
    void tooltipTellsHowTheRunEnded_data() {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("line");
        // The run time varies, so the patterns accept any number of seconds with one decimal; the
        // anchors rule out text before or after.
        QTest::newRow("success") << Outcome(Success) << "^成功 — \\d+\\.\\d 秒$";
        QTest::newRow("exit 12") << Outcome(Exit12) << "^失敗 \\(終了コード 12\\) — \\d+\\.\\d 秒$";
        QTest::newRow("exit 1") << Outcome(RunOutcome{RunOutcome::Ending::Exited, 1})
                                << "^失敗 \\(終了コード 1\\) — \\d+\\.\\d 秒$";
        QTest::newRow("killed") << Outcome(Killed)
                                << "^失敗 \\(シグナル SIGKILL\\) — \\d+\\.\\d 秒$";
        // An outcome without a value means the way the run ended is unknown; the empty line stands
        // for a tooltip that goes back to the bare hint.
        QTest::newRow("end cannot be told") << Outcome() << "";
    }

    void tooltipTellsHowTheRunEnded() {
        QFETCH(Outcome, outcome);
        QFETCH(QString, line);
        Setup s;
        const auto ended = s.RunOn(s.src.Make(QStringLiteral("paper.tex")));
        QCOMPARE(s.w->toolTip(), RunHint + QStringLiteral("\n実行中"));
        // The title label carries a tooltip of its own, so it is compared with the window's both
        // during the run and after it.
        QCOMPARE(s.w->TitleLabel->toolTip(), s.w->toolTip());
        ended(outcome);
        // An empty pattern would match any text, so this row needs an exact comparison to prove
        // that the state line is gone.
        if (line.isEmpty()) {
            QCOMPARE(s.w->toolTip(), RunHint);
        } else {
            QVERIFY2(QRegularExpression(line).match(StateLine(s.w)).hasMatch(),
                     qPrintable(s.w->toolTip()));
        }
        QCOMPARE(s.w->TitleLabel->toolTip(), s.w->toolTip());
    }

    void severalFilesRunWhileAnyRunsAndFailWhenAnyFailed() {
        Setup s;
        // One drop starts all three runs before any has ended, so they count as one group with one
        // state.
        s.w->WMDropFiles({s.src.Make("a.tex").toStdString(), s.src.Make("b.tex").toStdString(),
                          s.src.Make("c.tex").toStdString()});
        QCOMPARE(s.launcher.requests.size(), size_t{3});
        QCOMPARE(StateLine(s.w), QStringLiteral("実行中"));
        // Requests stand in the order of the files, so index 2 is c.tex. Its failure must not show
        // yet, as the other two still run.
        s.launcher.requests[2].onEnded(Exit12);
        QCOMPARE(StateLine(s.w), QStringLiteral("実行中"));
        s.launcher.requests[0].onEnded(Success);
        QCOMPARE(StateLine(s.w), QStringLiteral("実行中"));
        s.launcher.requests[1].onEnded(Success);
        // The last run to end succeeded, yet the group shows the failure reported first.
        QVERIFY(StateLine(s.w).startsWith(QStringLiteral("失敗 (終了コード 12) — ")));

        // A new run replaces it; a late report of the last one changes nothing.
        const auto ended = s.RunOn(s.src.Make("d.tex"));
        QCOMPARE(StateLine(s.w), QStringLiteral("実行中"));
        // Index 1 is b.tex of the earlier group; the run of d.tex is index 3. Were the late report
        // counted, the line would change from running to a failure.
        s.launcher.requests[1].onEnded(Killed);
        QCOMPARE(StateLine(s.w), QStringLiteral("実行中"));
        ended(Success);
        QVERIFY(StateLine(s.w).startsWith(QStringLiteral("成功 — ")));
        // A run whose file is missing launches nothing and leaves the last outcome shown.
        s.w->SetSourceFile((s.src.Path() + "gone.tex").toStdString());
        // Started by hand, because RunOn would return the callback of an earlier request when
        // nothing is launched.
        s.w->MenuItemExecuteClick();
        QVERIFY(StateLine(s.w).startsWith(QStringLiteral("成功 — ")));
    }

    // latexmk ends with 0 while references are undefined: the log it leaves says so, and so
    // does the mark, in a shape of its own, and the tooltip with the count.
    void aSuccessWhoseLogHoldsWarningsShowsTheThirdMark() {
        Setup s;
        const QString source = s.src.Make(QStringLiteral("paper.tex"));
        auto ended = s.RunOn(source);
        ended(Success);
        QVERIFY(StateLine(s.w).startsWith(QStringLiteral("成功 — ")));
        // No paper.log exists yet, so this grab shows the mark of a success without warnings.
        const QImage plainSuccess = s.w->grab().toImage();

        // The log lies beside the source under the same base name. Two of its lines are LaTeX
        // warnings; the overfull box is not counted, which gives the 2 expected below.
        s.src.Make(QStringLiteral("paper.log"),
                   "This is pdfTeX, Version 3.141592653-2.6-1.40.24 (TeX Live 2022/Debian)\n"
                   "LaTeX Warning: Citation `knuth' on page 1 undefined on input line 3.\n"
                   "LaTeX Warning: There were undefined references.\n"
                   "Overfull \\hbox (1.0pt too wide) in paragraph at lines 3--4\n");
        ended = s.RunOn(source);
        ended(Success);
        QVERIFY2(QRegularExpression(QStringLiteral("^成功 \\(警告 2\\) — \\d+\\.\\d 秒$"))
                     .match(StateLine(s.w))
                     .hasMatch(),
                 qPrintable(s.w->toolTip()));
        const QImage warned = s.w->grab().toImage();
        const QList<QPoint> differ = Differences(plainSuccess, warned);
        QVERIFY(!differ.isEmpty());
        // Both grabs show the same window and title, so the pixels that differ lie in the mark and
        // their bounds locate it.
        const QRect mark = Bounds(differ);
        // A mere change of badge colour would satisfy the check above; the light pixels show that
        // the symbol itself differs.
        QVERIFY(LightPixels(plainSuccess, mark) != LightPixels(warned, mark));

        // A failure outweighs the warnings; with EnableLog off the log is not read.
        ended = s.RunOn(source);
        ended(Exit12);
        QVERIFY(StateLine(s.w).startsWith(QStringLiteral("失敗 (終了コード 12)")));
        s.w->SetEnableLog(false);
        ended = s.RunOn(source);
        ended(Success);
        // The log with its two warnings is still on disk, so the missing count comes from the
        // switch alone.
        QVERIFY(StateLine(s.w).startsWith(QStringLiteral("成功 — ")));
        s.w->SetEnableLog(true);
    }

    void aRefusedLaunchShowsNoMark() {
        Setup s;
        s.launcher.nextResult = ShellResult::FileNotFound;
        s.RunOn(s.src.Make("a.tex"));
        // The hint alone, without a state line: a run that never started has no outcome to show.
        QCOMPARE(s.w->toolTip(), RunHint);
        QCOMPARE(s.program.platform.messages.errorReports.size(), 1);
    }

    void aReportAfterTheWindowIsGoneIsDropped() {
        // Declared outside the block so that the callback outlives the window, the launcher and
        // the rest of the Setup.
        std::function<void(const Outcome&)> ended;
        {
            Setup s;
            ended = s.RunOn(s.src.Make("a.tex"));
        }
        // Nothing is left to compare; the test passes when the call returns without touching the
        // destroyed window.
        ended(Exit12);
    }

    // In every scheme, for the main and a secondary window and names short and long: the mark
    // lies in the client area's right corners (the top one unless the title fills it), is at most
    // 12 x 12 pixels and at least 10 x 10, touches neither the frame ring nor the title text, and
    // its four states differ in shape, not only in colour.
    void markStaysInItsCornerClearOfRingAndText_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("name");
        const QString names[] = {
            QStringLiteral("paper.tex"),
            QStringLiteral("a rather long file name with blanks.tex"),
            QStringLiteral("卒業論文第三章実験結果と考察の最終版です.tex"),
            QStringLiteral("Averylongnamewithoutanyplacetobreak.tex"),
        };
        // Five schemes, two windows and four names make 40 rows.
        for (int scheme = 0; scheme < 5; ++scheme) {
            for (int window : {0, 1}) {
                for (const QString& name : names) {
                    QTest::addRow("scheme %d, window %d, %s", scheme, window, qPrintable(name))
                        << scheme << window << name;
                }
            }
        }
    }

    void markStaysInItsCornerClearOfRingAndText() {
        QFETCH(int, scheme);
        QFETCH(int, window);
        QFETCH(QString, name);
        Setup s;
        // The scheme is set before the first grab, so that later differences come from the mark
        // and not from new colours.
        MainForm->SetColorCode(scheme);
        TStdForm* w = window == 0 ? static_cast<TStdForm*>(MainForm) : s.w;
        const QString file = s.src.Make(name);
        w->SetSourceFile(file.toStdString());
        // Taken with the title in place but before any run, so it serves as the image without a
        // mark for the comparisons below.
        const QImage plain = w->grab().toImage();
        // The title's pixels: all that differs from the background inside the ring.
        const QRgb background = w->palette().color(QPalette::Window).rgb();
        QList<QPoint> text;
        // Starting at 1 and stopping one short leaves out the frame ring, which would otherwise
        // count as text.
        for (int y = 1; y < plain.height() - 1; ++y) {
            for (int x = 1; x < plain.width() - 1; ++x) {
                if (plain.pixel(x, y) != background) {
                    text.push_back({x, y});
                }
            }
        }
        // With no text pixels the overlap check below would pass without testing anything.
        QVERIFY(!text.isEmpty());

        w->MenuItemExecuteClick();
        const auto ended = s.launcher.requests.back().onEnded;
        const QImage running = w->grab().toImage();
        ended(Exit12);
        const QImage failed = w->grab().toImage();
        // Another run of the same file, which succeeds.
        w->MenuItemExecuteClick();
        s.launcher.requests.back().onEnded(Success);
        const QImage succeeded = w->grab().toImage();
        // Once more, leaving a warning in its log.
        QFile log(file.left(file.lastIndexOf(u'.')) + QStringLiteral(".log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("This is pdfTeX, Version 3\nLaTeX Warning: Label(s) may have changed.\n");
        // Closing writes out the buffered text, so the log is complete on disk before the next run
        // starts.
        log.close();
        w->MenuItemExecuteClick();
        s.launcher.requests.back().onEnded(Success);
        const QImage warned = w->grab().toImage();

        // The union of the four bounds. The symbols are compared over this one area, so that
        // differing bounds alone cannot make two lists differ.
        QRect markArea;
        for (const QImage* marked : {&running, &failed, &succeeded, &warned}) {
            const QList<QPoint> mark = Differences(plain, *marked);
            QVERIFY(!mark.isEmpty());
            const QRect bounds = Bounds(mark);
            markArea |= bounds;
            QVERIFY2(bounds.width() <= 12 && bounds.height() <= 12,
                     qPrintable(QStringLiteral("%1x%2").arg(bounds.width()).arg(bounds.height())));
            QVERIFY2(bounds.width() >= 10 && bounds.height() >= 10,
                     qPrintable(QStringLiteral("%1x%2").arg(bounds.width()).arg(bounds.height())));
            // The Japanese name is the one that fills the window as far as the top corner, so its
            // mark is expected in the lower half; the other names leave it in the upper half.
            const bool crowded = name.startsWith(u'卒');
            QVERIFY(bounds.left() > w->width() / 2);
            QVERIFY(crowded ? bounds.top() > w->height() / 2 : bounds.bottom() < w->height() / 2);
            // The frame ring is the outermost pixel.
            QVERIFY(bounds.right() < w->width() - 1 && bounds.top() > 0 &&
                    bounds.bottom() < w->height() - 1);
            for (const QPoint& p : mark) {
                QVERIFY2(
                    !text.contains(p),
                    qPrintable(QStringLiteral("mark on the text at %1,%2").arg(p.x()).arg(p.y())));
            }
        }
        const QList<QPoint> symbols[] = {
            LightPixels(running, markArea), LightPixels(failed, markArea),
            LightPixels(succeeded, markArea), LightPixels(warned, markArea)};
        // Each pair is compared once, six in all. The numbers in the message follow the order
        // running, failed, succeeded, warned: "0 1" means that running and failed look alike.
        for (std::size_t i = 0; i < std::size(symbols); ++i) {
            for (std::size_t j = i + 1; j < std::size(symbols); ++j) {
                QVERIFY2(symbols[i] != symbols[j],
                         qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
            }
        }
    }
};

QTEST_MAIN(RunMarkTest)
#include "test_run_mark.moc"
