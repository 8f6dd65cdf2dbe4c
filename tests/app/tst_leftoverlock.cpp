// The real program on a data folder whose lock file outlived its instance, on a disk that lets
// nobody replace the file; and on a folder whose instance holds the lock but does not answer.
#include "platform/app/instancelock.h"
#include "runningapp.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLeftoverLock final : public QObject
{
    Q_OBJECT
private slots:
    // Killed, then the disk filled; killed again, then the disk read-only: each time the next
    // launch runs and a launch after it hands its link over.
    void killedInstanceKeepsNobodyOutOfAFullOrReadOnlyDisk()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        const QString data = disk.path() + u"/data"_s;
        const QString lock = data + u"/instance.lock"_s;

        auto first = std::make_unique<RunningApp>(data);
        QVERIFY(handsOverTo(*first, data, u"zhitu-test://first"_s));
        // SIGKILL: the lock stays. The kernel may hold the killed process's files a moment after
        // the reap: the read-only remount waits for it.
        first->process().kill();
        QVERIFY(first->ended());
        QVERIFY(QFileInfo::exists(lock));

        const struct
        {
            const char *name;
            std::function<bool()> spoil;
        } volumes[] = {
            {"full", [&disk] { return disk.fill(); }},
            {"read-only", [&disk] { return disk.setReadOnly(true); }},
        };
        for (const auto &volume : volumes) {
            QVERIFY2(volume.spoil(), volume.name);
            RunningApp next(data);
            QVERIFY2(
                handsOverTo(next, data, u"zhitu-test://on-%1"_s.arg(QLatin1String(volume.name))),
                volume.name);
            QVERIFY(QFileInfo::exists(lock));
            next.process().kill();
            QVERIFY(next.ended());
        }
    }

    // The lock's holder runs but never listens: the launch says so on standard error and in a
    // message box (pictured here with --screenshot, which closes it), and does not run.
    void silentInstanceIsToldInAMessageBox()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        InstanceLock silent(data.path() + u"/instance.lock"_s);
        QCOMPARE(silent.tryTake(), InstanceLock::Held);
        const QString picture = data.path() + u"/told.png"_s;

        RunningApp launch(data.path(), {u"--screenshot"_s, picture});
        QVERIFY(launch.ended(60'000));
        QCOMPARE(launch.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.process().exitCode(), 1);
        QVERIFY(launch.said().contains("知途已在这个数据文件夹上运行，但没有回应"));
        const QImage box(picture);
        QVERIFY(!box.isNull());
        QVERIFY(box.width() < 375 * 2 && box.height() < 667); // the box, not a phone window
    }
};

QTEST_GUILESS_MAIN(TestLeftoverLock)
#include "tst_leftoverlock.moc"
