// SPDX-License-Identifier: MIT
#include "IniText.h"
#include "ProgramFixture.h"
#include "UnitMain.h"

#include <QFile>
#include <QtTest>
#include <optional>
#include <string>
#include <string_view>

using namespace std::string_literals;

namespace {

// Names one value of an INI text. Both parts are std::string rather than C strings, because the
// rows below use names with a NUL inside, such as "Key\0".
struct Key {
    std::string section;
    std::string key;
};
using Keys = QList<Key>;

// Takes the length from the string, so bytes after a NUL are kept; QByteArray built from the bare
// pointer would end at the first one.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Looks the key up with the program's own parser and copies the value out. A missing key comes
// back as nullopt, which stays distinct from a key whose value is empty.
std::optional<std::string> ValueIn(const QByteArray& text, const Key& key) {
    const auto value =
        FindIniValue(std::string_view(text.constData(), text.size()), key.section, key.key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// A file that cannot be opened reads as empty; the keys then look missing and the comparisons with
// the values from before fail.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Repeated(const std::string& unit, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

} // namespace

// QTest's addColumn and QFETCH carry Keys in a QVariant, which needs this declaration, and it has
// to stand outside any namespace.
Q_DECLARE_METATYPE(Keys)

// Settings files no editor would write: the windows still start with what can be read, and
// shut-down writes only what the windows changed or the file lacks, byte for byte leaving every
// other key.
class HostileSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void windowsStartAndShutDownKeepsTheOtherKeys_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Keys>("others");

        // The s suffix keeps the literal's full length, NULs included. The expected title needs
        // its length of 6 for the same reason: "Ti", the NUL, "tle".
        QTest::newRow("NUL bytes")
            << Bytes("[0]\nFormTitle=Ti\0tle\n[Other\0]\nKey\0=v\0al\nPlain=1\n\0\0\0\n"
                     "[MAIN]\nColorCode=2\0\n[Tail]\nLast=\0"s)
            << 0 << QString::fromUtf8("Ti\0tle", 6)
            << Keys{{"Other\0"s, "Key\0"s}, {"Other\0"s, "Plain"}, {"Tail", "Last"}};

        const std::string megabyte(1 << 20, 'x');
        // The title is 350,000 characters of three bytes each, 1,050,000 bytes; the window shows
        // its first 682. The second megabyte line has no '=' at all.
        QTest::newRow("1 MB lines")
            << Bytes("[Junk]\nHuge=" + megabyte + "\nAfter=1\n" + megabyte +
                     "\n[1]\nFormTitle=" + Repeated("あ", 350000) + "\n[Other]\nKey=v")
            << 1 << QString(682, u'あ')
            << Keys{{"Junk", "Huge"}, {"Junk", "After"}, {"Other", "Key"}};

        // The literals are split before "AB" because A and B are hexadecimal digits and would be
        // read as part of the escape \xfe.
        QTest::newRow("invalid UTF-8") << Bytes("[2]\nFormTitle=\xff\xfe"
                                                "AB\x80\n[\xff\xfe]\nK\xff=\xc0\xaf\xed\xa0\x80\n"
                                                "[Other]\nKey=\xe3\x81\n")
                                       << 2
                                       << QString::fromUtf8("\xff\xfe"
                                                            "AB\x80")
                                       << Keys{{"\xff\xfe", "K\xff"}, {"Other", "Key"}};

        std::string sections;
        Keys sampled;
        for (int i = 0; i < 10000; ++i) {
            const std::string name = "S" + std::to_string(i);
            sections += "[" + name + "]\nKey=" + std::to_string(i) + "\n";
            if (i == 5000) {
                sections += "[3]\nFormTitle=Middle\n";
            }
            // Picks S0, S999, S1999 and so on to S9999, eleven keys spread over the file on both
            // sides of section [3].
            if (i % 1000 == 999 || i == 0) {
                sampled.push_back({name, "Key"});
            }
        }
        QTest::newRow("ten thousand sections")
            << Bytes(sections) << 3 << QStringLiteral("Middle") << sampled;
    }

    void windowsStartAndShutDownKeepsTheOtherKeys() {
        QFETCH(QByteArray, file);
        QFETCH(int, window);
        QFETCH(QString, title);
        QFETCH(Keys, others);

        ProgramFixture program({.settingsBytes = file});
        QCOMPARE(StdForms->Count(), 6);
        QVERIFY(MainForm->isVisible());
        QCOMPARE(StdForms->Items(window)->Title, title);
        QCOMPARE(StdForms->Items(window)->windowTitle(), title);
        QVERIFY(program.platform.messages.errorMessages.isEmpty());

        // The settings are compared after the window is closed and the program finished, so what
        // shut-down writes is in the file and its error reports are counted.
        QVERIFY(MainForm->close());
        program.Finish();
        QCOMPARE(program.platform.messages.errorReports, QStringList());

        const QByteArray after = ReadBytes(program.settingsPath);
        for (const Key& key : others) {
            const auto before = ValueIn(file, key);
            // Without this check a key misspelt in a row would be missing before and after, and
            // two missing values compare equal.
            QVERIFY(before.has_value());
            QVERIFY2(ValueIn(after, key) == before, key.section.c_str());
        }
        // The window's own title, shown cut short or with replacement characters but not changed,
        // stays as the file held it.
        const Key titleKey{std::to_string(window), "FormTitle"};
        QCOMPARE(ValueIn(after, titleKey), ValueIn(file, titleKey));
    }
};

QTEST_MAIN(HostileSettingsTest)
#include "test_hostile_settings.moc"
