#include "platform/core/settingswrite.h"

#include "platform/core/appdirs.h"
#include "support/fulldisk.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsWrite final : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { AppDirs::setRoot(QString()); }

    // A write the full disk refused puts every key back as it was, a value or absent, for every
    // reader of the file; the next write that succeeds stores only itself.
    void refusedWriteIsTakenBack()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        AppDirs::setRoot(disk.path() + u"/data"_s);
        QVERIFY(SettingsWrite::apply({{u"kept"_s, u"旧"_s}, {u"gone"_s, 1}}));
        QVERIFY(disk.fill());

        QVERIFY(!SettingsWrite::apply(
            {{u"kept"_s, u"新"_s}, {u"gone"_s, std::nullopt}, {u"added"_s, 2}}));
        {
            const auto settings = AppDirs::settings();
            QCOMPARE(settings->value(u"kept"_s), QVariant(u"旧"_s));
            QCOMPARE(settings->value(u"gone"_s).toInt(), 1);
            QVERIFY(!settings->contains(u"added"_s));
        }

        disk.free();
        QVERIFY(SettingsWrite::set(u"later"_s, 3));
        // The file itself, read by a QSettings that shares nothing with this process's.
        const QTemporaryDir elsewhere;
        const QString copy = elsewhere.path() + u"/settings.ini"_s;
        QVERIFY(QFile::copy(AppDirs::settingsFile(), copy));
        const QSettings onDisk(copy, QSettings::IniFormat);
        QCOMPARE(onDisk.value(u"kept"_s), QVariant(u"旧"_s));
        QCOMPARE(onDisk.value(u"gone"_s).toInt(), 1);
        QVERIFY(!onDisk.contains(u"added"_s));
        QCOMPARE(onDisk.value(u"later"_s).toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TestSettingsWrite)
#include "tst_settingswrite.moc"
