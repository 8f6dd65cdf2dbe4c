/*
 * Checks that AppDirs makes the data root, caches and documents folders mode 0700 and the settings
 * file 0600. It covers two cases: a folder created fresh, and an existing tree whose folders were
 * 0755 and whose settings were 0644. Modes are read through POSIX stat. cleanup resets the root so
 * each test starts with none set.
 */
#include "platform/core/appdirs.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the permission bits, including setuid, setgid and sticky. A failed stat gives -1, so a
// missing path never matches a mode.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

// What the app keeps (the signed-in account, the last position) is readable by the learner alone.
class TstAppDirs final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { AppDirs::setRoot(QString()); }

    void newDataFolderIsPrivate()
    {
        QTemporaryDir parent;
        const QString root = parent.path() + u"/data"_s;
        AppDirs::setRoot(root);
        // Writing a setting is what makes the settings file exist before its mode is read.
        AppDirs::settings()->setValue(u"LoginUser"_s, QByteArray("archive"));
        QCOMPARE(modeOf(root), 0700);
        QCOMPARE(modeOf(AppDirs::cacheDir()), 0700);
        QCOMPARE(modeOf(AppDirs::documentDir()), 0700);
        QCOMPARE(modeOf(AppDirs::settingsFile()), 0600);
        AppDirs::settings()->setValue(u"last"_s, 1); // a rewrite keeps the mode
        QCOMPARE(modeOf(AppDirs::settingsFile()), 0600);
        QCOMPARE(AppDirs::settings()->value(u"LoginUser"_s).toByteArray(), "archive");
        // A cache cleared while the app runs comes back private.
        QVERIFY(QDir(AppDirs::cacheDir()).removeRecursively());
        // Asking for cacheDir again recreates the removed folder, with mode 0700.
        QCOMPARE(modeOf(AppDirs::cacheDir()), 0700);
    }

    void existingDataFolderIsTightened()
    {
        QTemporaryDir parent;
        const QString root = parent.path() + u"/old"_s;
        QVERIFY(QDir().mkpath(root + u"/Caches"_s));
        QVERIFY(QDir().mkpath(root + u"/Documents"_s));
        {
            QSettings old(root + u"/settings.ini"_s, QSettings::IniFormat);
            old.setValue(u"LoginUser"_s, QByteArray("archive"));
        }
        // Folders get 0755 and settings 0644 before the root is set, so the asserts that follow
        // show AppDirs tightening them.
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        for (const QString &folder :
            QStringList {root, root + u"/Caches"_s, root + u"/Documents"_s})
            QVERIFY(QFile::setPermissions(folder, open));
        QVERIFY(QFile::setPermissions(root + u"/settings.ini"_s,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(modeOf(root + u"/settings.ini"_s), 0644);

        AppDirs::setRoot(root);
        QCOMPARE(modeOf(root), 0700);
        QCOMPARE(modeOf(AppDirs::cacheDir()), 0700);
        QCOMPARE(modeOf(AppDirs::documentDir()), 0700);
        QCOMPARE(modeOf(AppDirs::settingsFile()), 0600);
        // Tightening the modes keeps the stored login value readable.
        QCOMPARE(AppDirs::settings()->value(u"LoginUser"_s).toByteArray(), "archive");
    }
};

QTEST_GUILESS_MAIN(TstAppDirs)
#include "tst_appdirs.moc"
