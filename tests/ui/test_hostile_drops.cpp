// SPDX-License-Identifier: MIT
#include "DesktopShellLauncher.h"
#include "PlatformServices.h"
#include "ProgramFixture.h"
#include "UnitMain.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A drag that enters the window, then its drop, as the window system delivers them.
void Drop(QWidget* window, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

// The folder it ran in, then its arguments, as the recording script wrote them.
QStringList Recorded(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList fields;
    for (const QByteArray& field : file.readAll().split('\0')) {
        fields << QString::fromUtf8(field);
    }
    fields.removeLast(); // after the last terminator
    return fields;
}

// Folders under parent, each of at most 200 bytes, such that the file name in the last one makes
// a path of exactly pathBytes bytes.
QString DeepFolder(const QString& parent, const QString& name, int pathBytes) {
    QString dir = parent;
    const auto bytes = [](const QString& text) {
        return static_cast<int>(text.toUtf8().size());
    };
    while (bytes(dir) + bytes(name) + 2 + 200 < pathBytes) {
        dir += QStringLiteral("/深い") + QString(194, u'd');
    }
    return dir + u'/' + QString(pathBytes - bytes(dir) - bytes(name) - 2, u'p');
}

// The real shell launcher in place of the recording one, for the lifetime of the object.
class RealLauncher {
public:
    explicit RealLauncher(ShellLauncher* launcher) : old_(Platform().launcher) {
        Platform().launcher = launcher;
    }
    ~RealLauncher() { Platform().launcher = old_; }
    RealLauncher(const RealLauncher&) = delete;
    RealLauncher& operator=(const RealLauncher&) = delete;

private:
    ShellLauncher* old_;
};

} // namespace

// File names no one would choose, dropped on a window, reach its program through the real shell
// launcher whole: each name one argument, nothing run but the program, in the file's folder.
class HostileDropsTest : public QObject {
    Q_OBJECT

private slots:
    void droppedNameReachesTheProgramWhole_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("pathBytes"); // 0: the file lies in the test's folder
        QTest::newRow("quotes") << "say \"hi\" it's" << 0;
        QTest::newRow("command substitution") << "$(touch injected)" << 0;
        QTest::newRow("semicolon") << "a; touch injected" << 0;
        QTest::newRow("newline") << "line1\nline2" << 0;
        QTest::newRow("leading dash") << "-rf" << 0;
        QTest::newRow("placeholders") << "100%B%E" << 0;
        QTest::newRow("Japanese") << "論文 第1章" << 0;
        QTest::newRow("4,000-byte path") << "長い名前" + QString(180, u'n') << 4000;
    }

    void droppedNameReachesTheProgramWhole() {
        QFETCH(QString, base);
        QFETCH(int, pathBytes);
        ProgramFixture program;
        DesktopShellLauncherOptions console;
        console.terminal = ""; // console programs start directly
        DesktopShellLauncher launcher(console);
        const RealLauncher installed(&launcher);

        const QString record = program.Folder() + QStringLiteral("/record");
        const QString script = program.Folder() + QStringLiteral("/program.sh");
        QFile scriptFile(script);
        QVERIFY(scriptFile.open(QIODevice::WriteOnly));
        scriptFile.write("#!/bin/sh\nprintf '%s\\0' \"$(pwd -P)\" \"$@\" > '" + record.toUtf8() +
                         ".tmp'\nmv '" + record.toUtf8() + ".tmp' '" + record.toUtf8() + "'\n");
        scriptFile.close();
        scriptFile.setPermissions(scriptFile.permissions() | QFile::ExeOwner);
        MainForm->SetExecutable(script);
        MainForm->SetExecOption(QStringLiteral("\"%F\" -jobname=%B"));

        const QString name = base + QStringLiteral(".tex");
        const QString dir =
            pathBytes == 0 ? program.Folder() : DeepFolder(program.Folder(), name, pathBytes);
        QVERIFY(QDir().mkpath(dir));
        const QString path = dir + u'/' + name;
        QFile source(path);
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.close();
        if (pathBytes != 0) {
            QCOMPARE(path.toUtf8().size(), pathBytes);
        }

        Drop(MainForm, path);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
        QCOMPARE(Recorded(record), (QStringList{QDir(dir).canonicalPath(), name,
                                                QStringLiteral("-jobname=") + base}));
        QCOMPARE(program.platform.messages.errorReports, QStringList());
        QCOMPARE(program.platform.messages.errorMessages, QStringList());
        QVERIFY(!QFile::exists(dir + QStringLiteral("/injected")));
    }

    void aNameThatIsNotUtf8IsRunByItsBytes_data() {
        QTest::addColumn<bool>("dropped"); // else given on the command line
        QTest::newRow("dropped") << true;
        QTest::newRow("command line") << false;
    }

    // A Shift-JIS name from an old archive: the launch gets its exact bytes, the title shows it
    // with U+FFFD where the bytes are not UTF-8.
    void aNameThatIsNotUtf8IsRunByItsBytes() {
        QFETCH(bool, dropped);
        QTemporaryDir src;
        // "論文.tex" in Shift-JIS.
        const std::string name = "\x98\x5f\x95\xb6.tex";
        const std::string dir = QFile::encodeName(src.path()).toStdString() + "/";
        const std::string path = dir + name;
        QVERIFY(std::ofstream(path).good());
        ProgramFixture::Options options;
        if (!dropped) {
            options.args = {path};
        }
        ProgramFixture program(options);
        if (dropped) {
            const QByteArray url =
                "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
            QMimeData data;
            data.setUrls({QUrl::fromEncoded(url)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(MainForm, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(MainForm, &drop);
        }

        const auto& requests = program.platform.launcher.requests;
        QCOMPARE(requests.size(), size_t{1});
        QCOMPARE(requests[0].target, std::string("platex"));
        QVERIFY(requests[0].arguments == std::vector<std::string>{name});
        QVERIFY(requests[0].directory == dir);
        QVERIFY(MainForm->SourceFile == path);
        QCOMPARE(MainForm->TitleLabel->Text(), QString::fromUtf8(name));
        QVERIFY(MainForm->TitleLabel->Text().contains(QChar::ReplacementCharacter));
        QVERIFY(program.platform.messages.errorMessages.isEmpty());
        QVERIFY(program.platform.messages.errorReports.isEmpty());
    }
};

QTEST_MAIN(HostileDropsTest)
#include "test_hostile_drops.moc"
