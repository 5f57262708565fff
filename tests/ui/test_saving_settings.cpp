// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "UnitMain.h"
#include "WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>
#include <memory>

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The kinds of line end a text holds: "\r\n", "\r" and "\n".
QSet<QByteArray> LineEnds(const QByteArray& text) {
    QSet<QByteArray> kinds;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.mid(i, 2) == "\r\n") {
            kinds.insert("\r\n");
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            kinds.insert(QByteArray(1, text[i]));
        }
    }
    return kinds;
}

// The text of one section, from its "[n]" line up to the next section.
QString SectionText(const QString& text, const QString& name) {
    const qsizetype start = text.indexOf(QStringLiteral("[%1]\n").arg(name));
    if (start < 0) {
        return QString();
    }
    const qsizetype next = text.indexOf(QStringLiteral("\n["), start);
    return text.mid(start, next < 0 ? -1 : next - start + 1);
}

// A settings file as a first run leaves it, with the windows where the fixture's start puts them
// and some keys given other values.
QString StoredRun(const QString& title0, const QString& logExt3, int colorCode) {
    QString text;
    for (int n = 0; n < 6; ++n) {
        text += QStringLiteral("[%1]\nFormTitle=%2\nExecutable=platex\nExecOption=%F\n"
                               "EnableLog=1\nLogExt=%3\nVisible=1\n\n")
                    .arg(n)
                    .arg(n == 0 ? title0 : QStringLiteral("LATEX"))
                    .arg(n == 3 ? logExt3 : QStringLiteral("log"));
    }
    return text + QStringLiteral("[MAIN]\nColorCode=%1\nStayOnTop=1\n").arg(colorCode);
}

} // namespace

class SavingSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Changes that only a later close writes (a secondary window moved and retitled) are not
    // lost when the file cannot take them: closing the main window reports the failure and the
    // program goes on with the file as it was; once the file can be written, the next close saves
    // everything and ends the program.
    void aFailedShutDownSaveKeepsTheProgramRunningUntilTheFileCanBeWritten_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder and file refuse changes") << "unwritable";
        QTest::newRow("full disk") << "full disk";
    }

    void aFailedShutDownSaveKeepsTheProgramRunningUntilTheFileCanBeWritten() {
        QFETCH(QString, fault);
        ProgramFixture program({.settingsName = QStringLiteral("settings/tessaro.INI")});
        const QString folder = program.Folder() + QStringLiteral("/settings");
        QVERIFY(QDir().mkpath(folder));
        std::unique_ptr<SmallDisk> disk;
        if (fault == QStringLiteral("full disk")) {
            disk = std::make_unique<SmallDisk>(folder.toStdString(), 64 * 1024);
            if (!disk->Mounted()) {
                QSKIP("mounting a small tmpfs is not permitted here");
            }
        }
        // A secondary window closed while the file can be written: the file then holds
        // section 1, and section 0 has nothing new later on.
        TStdForm* first = MainForm->SubForms.Items(0);
        QVERIFY(first->close());
        QVERIFY(QTest::qWaitForWindowExposed(MainForm));
        const QByteArray before = Bytes(program.settingsPath);
        QVERIFY(!before.isEmpty());

        std::unique_ptr<Unwritable> unwritable;
        if (disk) {
            QVERIFY(disk->Fill());
        } else {
            unwritable = std::make_unique<Unwritable>(std::vector<std::filesystem::path>{
                folder.toStdString(), program.settingsPath.toStdString()});
            if (!unwritable->Holds()) {
                QSKIP("no file can be made unwritable here");
            }
        }
        TStdForm* second = MainForm->SubForms.Items(1);
        second->move(600, 300);
        const QPoint moved = second->pos();
        MainForm->SubForms.Items(3)->SetTitle(QStringLiteral("論文"));

        const QString failure = program.settingsPath + QStringLiteral(" に書き込めません.");
        QVERIFY(!MainForm->close());
        QVERIFY(MainForm->isVisible());
        QCOMPARE(program.platform.messages.errorReports, QStringList{failure});
        QVERIFY(!MainForm->close());
        QCOMPARE(program.platform.messages.errorReports, (QStringList{failure, failure}));
        QCOMPARE(Bytes(program.settingsPath), before);

        if (disk) {
            disk->Free();
        } else {
            unwritable->Undo();
        }
        QVERIFY(MainForm->close());
        const QString saved = program.SettingsText();
        program.Finish();
        QCOMPARE(program.platform.messages.errorReports.size(), 2);
        QCOMPARE(program.SettingsText(), saved);
        QVERIFY(SectionText(saved, QStringLiteral("1")).contains(QStringLiteral("Visible=0\n")));
        QVERIFY(SectionText(saved, QStringLiteral("2"))
                    .contains(QStringLiteral("Left=%1\nTop=%2\n").arg(moved.x()).arg(moved.y())));
        QVERIFY(
            SectionText(saved, QStringLiteral("4")).contains(QStringLiteral("FormTitle=論文\n")));
        QVERIFY(saved.contains(QStringLiteral("[MAIN]\nColorCode=0\nStayOnTop=1\n")));
    }

    // Another copy of the program changed keys this one left alone: closing this one keeps them
    // and writes only what it changed itself.
    void anotherCopysChangesSurviveTheClose() {
        ProgramFixture program(
            {.settingsText = StoredRun(QStringLiteral("LATEX"), QStringLiteral("log"), 0)});
        QFile file(program.settingsPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(StoredRun(QStringLiteral("Other"), QStringLiteral("txt"), 2).toUtf8());
        file.close();

        TStdForm* first = MainForm->SubForms.Items(0);
        first->move(700, 400);
        const QPoint moved = first->pos();
        QVERIFY(MainForm->close());
        program.Finish();

        const QString text = program.SettingsText();
        QVERIFY(
            SectionText(text, QStringLiteral("0")).contains(QStringLiteral("FormTitle=Other\n")));
        QVERIFY(SectionText(text, QStringLiteral("3")).contains(QStringLiteral("LogExt=txt\n")));
        QVERIFY(text.contains(QStringLiteral("[MAIN]\nColorCode=2\n")));
        QVERIFY(SectionText(text, QStringLiteral("1"))
                    .contains(QStringLiteral("Left=%1\nTop=%2\n").arg(moved.x()).arg(moved.y())));
        QVERIFY(program.platform.messages.errorReports.isEmpty());
    }

    // A file from another editor keeps its form: a changed value is replaced within its line,
    // the other lines stay as they were, new lines end as the file's lines do and a byte-order
    // mark stays in front.
    void aHandEditedFileKeepsItsForm_data() {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("CR LF with a byte-order mark")
            << QByteArray("\r\n") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("lone CR") << QByteArray("\r") << QByteArray();
        QTest::newRow("LF with a byte-order mark")
            << QByteArray("\n") << QByteArray("\xEF\xBB\xBF");
    }

    void aHandEditedFileKeepsItsForm() {
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, mark);
        const auto lines = [&](const char* text) {
            return QByteArray(text).replace("\n", lineEnd);
        };
        ProgramFixture program(
            {.settingsBytes = mark + lines("; by hand\n[0]\n  formtitle = 'My title' \nleft=0x20\n"
                                           "Top=40\nEnableLog=2\n")});
        QCOMPARE(MainForm->Title, QStringLiteral("My title"));
        QCOMPARE(MainForm->pos(), QPoint(32, 40));
        QVERIFY(MainForm->EnableLog);

        MainForm->SetTitle(QStringLiteral("New"));
        QVERIFY(MainForm->close());
        program.Finish();

        const QByteArray after = Bytes(program.settingsPath);
        const QByteArray kept =
            mark + lines("; by hand\n[0]\n  formtitle = New \nleft=0x20\nTop=40\nEnableLog=2\n");
        QVERIFY2(after.startsWith(kept), after.constData());
        QCOMPARE(LineEnds(after), QSet<QByteArray>{lineEnd});
        QCOMPARE(after.lastIndexOf("\xEF\xBB\xBF"), mark.isEmpty() ? -1 : 0);
        QCOMPARE(after.count("[0]"), 1);
        QVERIFY(after.contains(lines("EnableLog=2\nExecutable=platex\n")));
        QVERIFY(after.contains(lines("\n[MAIN]\nColorCode=0\nStayOnTop=1\n")));
    }
};

QTEST_MAIN(SavingSettingsTest)
#include "test_saving_settings.moc"
