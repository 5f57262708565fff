// SPDX-License-Identifier: MIT
#include "Program.h"
#include "ProgramFixture.h"
#include "UnitMain.h"
#include "WriteFaults.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the times a file of the folder takes the given name by a rename: each is one replace
// of the file.
class ReplaceCounter {
public:
    ReplaceCounter(const QString& folder, QString name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        if (fd_ >= 0) {
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO);
        }
    }
    ~ReplaceCounter() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReplaceCounter(const ReplaceCounter&) = delete;
    ReplaceCounter& operator=(const ReplaceCounter&) = delete;

    bool Watching() const { return fd_ >= 0; }

    // The replaces since the last call.
    int Take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && QString::fromUtf8(event->name) == name_) {
                    ++count;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_;
    QString name_;
};

// Runs the program's event loop with a box open in it, as a message box or a dialog holds one,
// and asks the program to end from inside that box. Returns the exit status, and whether the
// box's loop returned before the program's.
int EndFromInsideABox(const std::string& rescueFolder, bool& boxEnded) {
    boxEnded = false;
    QTimer::singleShot(0, [&boxEnded] {
        QEventLoop box;
        QTimer::singleShot(0, [] { RequestProgramEnd(); });
        box.exec();
        boxEnded = true;
    });
    return RunProgram(rescueFolder);
}

} // namespace

// A request to end the program (a logout, SIGTERM) ends it from wherever it stands, with every
// setting saved, or kept elsewhere when the file cannot take them.
class RequestedEndTest : public QObject {
    Q_OBJECT

private slots:
    void aRequestInsideABoxSavesEverySectionInOneReplace() {
        ProgramFixture program;
        ReplaceCounter replaces(program.Folder(), QStringLiteral("tessaro.INI"));
        QVERIFY(replaces.Watching());
        TStdForm* second = MainForm->SubForms.Items(1);
        second->move(600, 300);
        const QPoint moved = second->pos();
        MainForm->SubForms.Items(3)->SetTitle(QStringLiteral("論文"));

        bool boxEnded = false;
        QCOMPARE(EndFromInsideABox(program.Folder().toStdString() + "/rescue", boxEnded), 0);
        QVERIFY(boxEnded);
        QCOMPARE(replaces.Take(), 1);
        const QString saved = program.SettingsText();
        for (const char* section : {"[0]\n", "[1]\n", "[2]\n", "[3]\n", "[4]\n", "[5]\n"}) {
            QVERIFY2(saved.contains(QLatin1String(section)), section);
        }
        QVERIFY(saved.contains(QStringLiteral("Left=%1\nTop=%2\n").arg(moved.x()).arg(moved.y())));
        QVERIFY(saved.contains(QStringLiteral("FormTitle=論文\n")));
        QVERIFY(saved.endsWith(QStringLiteral("[MAIN]\nColorCode=0\nStayOnTop=1\n")));

        program.Finish();
        QCOMPARE(replaces.Take(), 0);
        QCOMPARE(program.SettingsText(), saved);
        QVERIFY(program.platform.messages.errorReports.isEmpty());
        QVERIFY(!QDir(program.Folder() + QStringLiteral("/rescue")).exists());
    }

    // Closing the main window saves in one replace as well.
    void closingTheMainWindowSavesEverySectionInOneReplace() {
        ProgramFixture program;
        ReplaceCounter replaces(program.Folder(), QStringLiteral("tessaro.INI"));
        QVERIFY(replaces.Watching());
        MainForm->SubForms.Items(2)->move(500, 200);
        QVERIFY(MainForm->close());
        QCOMPARE(replaces.Take(), 1);
        program.Finish();
        QCOMPARE(replaces.Take(), 0);
    }

    // The file cannot take the changes: they are kept, whole, in a rescue file named after the
    // moment, the program ends without a box, and the next start says where they are, once.
    void aRequestWithAnUnwritableFileKeepsTheSettingsInARescueFile() {
        const QString rescueFolder = QDir::tempPath() + QStringLiteral("/tessaro-rescue-test-") +
                                     QString::number(::getpid());
        QDir(rescueFolder).removeRecursively();
        ProgramFixture program({.settingsName = QStringLiteral("settings/tessaro.INI")});
        const QString folder = program.Folder() + QStringLiteral("/settings");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(MainForm->SubForms.Items(0)->close());
        const QByteArray before = Bytes(program.settingsPath);
        QVERIFY(!before.isEmpty());
        Unwritable unwritable({folder.toStdString(), program.settingsPath.toStdString()});
        if (!unwritable.Holds()) {
            QSKIP("no file can be made unwritable here");
        }
        TStdForm* second = MainForm->SubForms.Items(1);
        second->move(600, 300);
        const QPoint moved = second->pos();

        bool boxEnded = false;
        QCOMPARE(EndFromInsideABox(rescueFolder.toStdString(), boxEnded), 0);
        QVERIFY(boxEnded);
        program.Finish();
        QVERIFY(program.platform.messages.errorReports.isEmpty());
        QCOMPARE(Bytes(program.settingsPath), before);

        const QStringList kept =
            QDir(rescueFolder).entryList({QStringLiteral("tessaro-*.INI")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^tessaro-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.INI$"))
                     .match(kept.front())
                     .hasMatch(),
                 qPrintable(kept.front()));
        const QString rescuePath = rescueFolder + u'/' + kept.front();
        const QString rescued = QString::fromUtf8(Bytes(rescuePath));
        QVERIFY(rescued.contains(
            QStringLiteral("[2]\nFormTitle=LATEX\nExecutable=platex\nExecOption=\"%F\"\n"
                           "EnableLog=1\nLogExt=log\nVisible=1\nLeft=%1\nTop=%2\n")
                .arg(moved.x())
                .arg(moved.y())));
        QVERIFY(rescued.contains(QStringLiteral("[1]\nFormTitle=LATEX\n")));
        QVERIFY(rescued.endsWith(QStringLiteral("[MAIN]\nColorCode=0\nStayOnTop=1\n")));

        unwritable.Undo();
        program.Start({});
        TellOfRescuedSettings(rescueFolder.toStdString());
        QCOMPARE(program.platform.messages.errorReports,
                 QStringList{
                     QStringLiteral("前回の終了時に %1 に書き込めなかった設定を %2 に保存しました.")
                         .arg(program.settingsPath, rescuePath)});
        TellOfRescuedSettings(rescueFolder.toStdString());
        QCOMPARE(program.platform.messages.errorReports.size(), 1);
        QVERIFY(QFile::exists(rescuePath));
        program.Finish();
        QDir(rescueFolder).removeRecursively();
    }
};

QTEST_MAIN(RequestedEndTest)
#include "test_requested_end.moc"
