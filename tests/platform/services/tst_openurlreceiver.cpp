// The program is also its own launch of the app: started with ZHITU_LAUNCH_DATA set, it starts
// receiving URLs on that data folder as the app does, with ZHITU_LAUNCH_URL on its command line,
// says what it became and, as the instance, prints every URL it routes until it is killed.

#include "platform/app/instancelock.h"
#include "platform/app/openurlreceiver.h"
#include "platform/core/appdirs.h"
#include "support/fulldisk.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

int runLaunch()
{
    AppDirs::setRoot(qEnvironmentVariable("ZHITU_LAUNCH_DATA"));
    OpenUrlReceiver receiver;
    // Launches meant to start at the same moment wait for it here, past their own start-up.
    if (const qint64 at = qEnvironmentVariableIntValue("ZHITU_LAUNCH_AT"); at > 0) {
        std::this_thread::sleep_until(
            std::chrono::system_clock::time_point(std::chrono::milliseconds(at)));
    }
    const auto role = receiver.start({QUrl(qEnvironmentVariable("ZHITU_LAUNCH_URL"))});
    if (role != OpenUrlReceiver::Primary) {
        std::puts(role == OpenUrlReceiver::Forwarded ? "forwarded" : "not running");
        return role == OpenUrlReceiver::Forwarded ? 0 : 1;
    }
    std::puts("instance");
    std::fflush(stdout);
    // The app sets its router once its start-up is done; links handed over meanwhile wait.
    QTimer::singleShot(300ms, &receiver, [&receiver] {
        receiver.setRouter([](const QUrl &url) {
            std::printf("routed %s\n", url.toEncoded().constData());
            std::fflush(stdout);
        });
    });
    return QCoreApplication::exec(); // until killed
}

// A launch of the app on `dataDir` with `url` on its command line (see runLaunch()).
// With `atMSecs` (ms since the epoch) it starts receiving at that moment.
std::unique_ptr<QProcess> launch(const QString &dataDir, const QString &url, qint64 atMSecs = 0)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"ZHITU_LAUNCH_DATA"_s, dataDir);
    env.insert(u"ZHITU_LAUNCH_URL"_s, url);
    if (atMSecs > 0)
        env.insert(u"ZHITU_LAUNCH_AT"_s, QString::number(atMSecs));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(), {});
    return process;
}

// The first line a launch prints: what it became.
QByteArray roleOf(QProcess &process)
{
    if (!process.canReadLine() && !process.waitForReadyRead(TestWaits::kHangMs))
        return {};
    return process.readLine().trimmed();
}

bool ended(QProcess &process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(TestWaits::kHangMs);
}

} // namespace

class TestOpenUrlReceiver : public QObject
{
    Q_OBJECT
private slots:
    void secondLaunchForwardsItsUrlToTheFirst()
    {
        TestDataDir data;
        OpenUrlReceiver first;
        QList<QUrl> routed;
        first.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(first.start({}), OpenUrlReceiver::Primary);

        const QUrl link(u"qdweb://open?viewId=12&type=course&title=%E7%9F%A5%E9%80%94"_s);
        OpenUrlReceiver second;
        QCOMPARE(second.serverName(), first.serverName());
        QCOMPARE(second.start({link}), OpenUrlReceiver::Forwarded);

        QTRY_COMPARE_WITH_TIMEOUT(routed, QList<QUrl> {link}, TestWaits::kHangMs);
        QTest::qWait(50);
        QCOMPARE(routed.size(), 1); // once

        // The socket is the user's alone.
        const QFileInfo socket(first.serverName());
        QVERIFY(socket.exists());
        QCOMPARE(
            int(socket.permissions()
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)),
            0);
        QCOMPARE(socket.ownerId(), uint(::getuid()));
    }

    void urlsWaitForTheRouter()
    {
        TestDataDir data;
        OpenUrlReceiver receiver;
        const QList<QUrl> urls {QUrl(u"qdweb://a?viewId=1&type=bbs"_s), QUrl(u"zhitu-pay://x"_s)};
        QCOMPARE(receiver.start(urls), OpenUrlReceiver::Primary);
        QList<QUrl> routed;
        receiver.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(routed, urls);
        receiver.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(routed.size(), 2); // handed over once, not again to a new router
    }

    void leftoverSocketFromACrashIsTakenOver()
    {
        TestDataDir data;
        QString name;
        {
            OpenUrlReceiver crashed;
            QCOMPARE(crashed.start({}), OpenUrlReceiver::Primary);
            name = crashed.serverName();
        }
        // A real crash leaves the file; put one there by hand.
        QFile leftover(name);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        OpenUrlReceiver next;
        QCOMPARE(next.start({}), OpenUrlReceiver::Primary);
    }

    void socketIsOwnerOnlyWhereverItsFolderIs_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::newRow("owner-only folder") << 0700;
        QTest::newRow("folder others may enter") << 0755;
    }
    void socketIsOwnerOnlyWhereverItsFolderIs()
    {
        QFETCH(int, folderMode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)) == 0);
        const QString name = dir.path() + u"/zhitu-test"_s;
        const QString lock = dir.path() + u"/zhitu-test.lock"_s;
        OpenUrlReceiver first(name, lock);
        QList<QUrl> routed;
        first.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(first.start({}), OpenUrlReceiver::Primary);
        const QFileInfo socket(name);
        QVERIFY(socket.exists());
        QCOMPARE(
            int(socket.permissions()
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)),
            0);
        // A second launch still finds the first and hands its link over.
        const QUrl link(u"qdweb://open?viewId=3&type=course"_s);
        OpenUrlReceiver second(name, lock);
        QCOMPARE(second.start({link}), OpenUrlReceiver::Forwarded);
        QTRY_COMPARE_WITH_TIMEOUT(routed, QList<QUrl> {link}, TestWaits::kHangMs);
    }

    // Launches at the same moment on one data folder: exactly one becomes the instance and keeps
    // running; every other hands its link over (even before the instance has its router) and
    // quits. A few rounds, since which one wins is a race.
    void simultaneousLaunchesLeaveOneInstanceWithEveryLink()
    {
        constexpr int kRounds = 10;
        constexpr int kLaunches = 10;
        for (int round = 0; round < kRounds; ++round) {
            QTemporaryDir data;
            QVERIFY(data.isValid());
            std::vector<std::unique_ptr<QProcess>> launches;
            QSet<QByteArray> links;
            const qint64 at = QDateTime::currentMSecsSinceEpoch() + 500;
            for (int i = 0; i < kLaunches; ++i) {
                const QString link = u"qdweb://open?viewId=%1&type=course"_s.arg(i);
                links.insert(link.toUtf8());
                launches.push_back(launch(data.path(), link, at));
            }
            QProcess *instance = nullptr;
            for (auto &process : launches) {
                const QByteArray role = roleOf(*process);
                if (role == "instance") {
                    QVERIFY2(!instance, qPrintable(u"two instances in round %1"_s.arg(round)));
                    instance = process.get();
                    continue;
                }
                QCOMPARE(role, QByteArray("forwarded"));
                QVERIFY(ended(*process));
                QCOMPARE(process->exitCode(), 0);
            }
            QVERIFY(instance);
            QSet<QByteArray> routed;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    while (instance->canReadLine()) {
                        const QByteArray line = instance->readLine().trimmed();
                        if (line.startsWith("routed "))
                            routed.insert(line.mid(7));
                    }
                    return routed == links;
                }(),
                10'000);
            QCOMPARE(instance->state(), QProcess::Running);
            instance->kill();
            instance->waitForFinished();
        }
    }

    // An instance killed outright leaves its lock and its socket file behind: the next launch
    // takes both over, and a launch after it hands its link to it.
    void killedInstanceDoesNotLockTheFolder()
    {
        TestDataDir data;
        auto killed = launch(data.path(), u"qdweb://open?viewId=1&type=course"_s);
        QCOMPARE(roleOf(*killed), QByteArray("instance"));
        killed->kill(); // SIGKILL: nothing is cleaned up
        QVERIFY(ended(*killed));
        QVERIFY(QFileInfo::exists(InstanceLock::defaultFilePath()));
        QVERIFY(QFileInfo::exists(OpenUrlReceiver::defaultServerName()));

        OpenUrlReceiver next;
        QList<QUrl> routed;
        next.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(next.start({}), OpenUrlReceiver::Primary);
        const QUrl link(u"qdweb://open?viewId=2&type=course"_s);
        auto later = launch(data.path(), link.toString());
        QTRY_COMPARE_WITH_TIMEOUT(routed, QList<QUrl> {link}, TestWaits::kHangMs);
        QVERIFY(ended(*later));
        QCOMPARE(later->readAll().trimmed(), QByteArray("forwarded"));
    }

    // A lock file that no running instance holds, on a volume where QLockFile cannot replace
    // it (full, read-only) or whose pid now belongs to a launch on another folder, does not
    // keep the next launch out: it runs, keeps the file as its lock, and a later launch hands
    // its link over to it.
    void lockNobodyHoldsDoesNotKeepTheLaunchOut_data()
    {
        QTest::addColumn<bool>("holderKilled"); // else its pid runs on another folder
        QTest::addColumn<QString>("volume");
        QTest::newRow("killed, full") << true << u"full"_s;
        QTest::newRow("killed, read-only") << true << u"read-only"_s;
        QTest::newRow("pid on another folder, writable") << false << u"writable"_s;
        QTest::newRow("pid on another folder, full") << false << u"full"_s;
    }
    void lockNobodyHoldsDoesNotKeepTheLaunchOut()
    {
        QFETCH(bool, holderKilled);
        QFETCH(QString, volume);
        TestDataDir restoresRoot;
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        const QString dataDir = disk.path() + u"/data"_s;
        AppDirs::setRoot(dataDir);
        const QString lockFile = InstanceLock::defaultFilePath();

        QTemporaryDir otherFolder;
        auto holder = launch(holderKilled ? dataDir : otherFolder.path(), u"qdweb://x"_s);
        QCOMPARE(roleOf(*holder), QByteArray("instance"));
        if (holderKilled) {
            holder->kill(); // SIGKILL: the lock stays
            QVERIFY(ended(*holder));
        } else {
            QFile file(lockFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(holder->processId()) + '\n'
                + QCoreApplication::applicationName().toUtf8() + '\n'
                + QSysInfo::machineHostName().toUtf8() + '\n');
            file.close();
        }
        QVERIFY(QFileInfo::exists(lockFile));
        if (volume == u"full")
            QVERIFY(disk.fill());
        else if (volume == u"read-only")
            QVERIFY(disk.setReadOnly(true));

        OpenUrlReceiver next;
        QList<QUrl> routed;
        next.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(next.start({}), OpenUrlReceiver::Primary);
        QVERIFY(QFileInfo::exists(lockFile));
        InstanceLock another;
        QCOMPARE(another.tryTake(), InstanceLock::HeldElsewhere);

        const QUrl link(u"qdweb://open?viewId=7&type=course"_s);
        auto later = launch(dataDir, link.toString());
        QTRY_COMPARE_WITH_TIMEOUT(routed, QList<QUrl> {link}, 15'000);
        QVERIFY(ended(*later));
        QCOMPARE(later->readAll().trimmed(), QByteArray("forwarded"));
        holder->kill();
        holder->waitForFinished();
    }

    // A launch right after a crash, while the kernel still holds the dead instance's lock for a
    // moment (its pid is gone, its socket file refuses): the launch waits for the kernel and runs
    // as the instance; it does not take the dead one for a silent one.
    void lockHeldAMomentAfterItsHolderDied_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable") << false;
        QTest::newRow("read-only") << true;
    }
    void lockHeldAMomentAfterItsHolderDied()
    {
        QFETCH(bool, readOnly);
        TestDataDir restoresRoot;
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        const QString dataDir = disk.path() + u"/data"_s;
        AppDirs::setRoot(dataDir);
        auto crashed = launch(dataDir, u"qdweb://x"_s);
        QCOMPARE(roleOf(*crashed), QByteArray("instance"));
        crashed->kill();
        QVERIFY(ended(*crashed));
        QVERIFY(QFileInfo::exists(OpenUrlReceiver::defaultServerName()));
        if (readOnly)
            QVERIFY(disk.setReadOnly(true));

        // The kernel's moment, made long: the lock stays held for a while after the reap.
        std::atomic<bool> held = false;
        std::thread kernel([&held, lock = QFile::encodeName(InstanceLock::defaultFilePath())] {
            const int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
                held = true;
                std::this_thread::sleep_for(300ms);
            }
            held = true;
            if (fd >= 0)
                ::close(fd);
        });
        QTRY_VERIFY_WITH_TIMEOUT(held, TestWaits::kHangMs);

        OpenUrlReceiver next;
        const auto role = next.start({});
        kernel.join();
        QCOMPARE(role, OpenUrlReceiver::Primary);
        InstanceLock another;
        QCOMPARE(another.tryTake(), InstanceLock::HeldElsewhere);
    }

    // The instance has its lock but does not listen yet (it is still starting), and a socket file
    // of an earlier run is in the way: a launch now neither takes that file nor runs, but waits
    // and hands its link over once the instance listens.
    void launchWaitsForAnInstanceStillStarting()
    {
        TestDataDir data;
        InstanceLock starting;
        QCOMPARE(starting.tryTake(), InstanceLock::Held);
        const QString name = OpenUrlReceiver::defaultServerName();
        QFile leftover(name);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        const QUrl link(u"qdweb://open?viewId=5&type=course"_s);
        auto second = launch(data.path(), link.toString());
        QVERIFY(second->waitForStarted(TestWaits::kHangMs));
        QTest::qWait(500);
        QCOMPARE(second->state(), QProcess::Running); // waiting, not running as an instance

        QLocalServer::removeServer(name);
        QLocalServer server;
        QByteArray received;
        connect(&server, &QLocalServer::newConnection, &server, [&] {
            while (QLocalSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, &server,
                    [&received, socket] { received += socket->readAll(); });
                received += socket->readAll();
            }
        });
        QVERIFY(server.listen(name));
        QTRY_COMPARE_WITH_TIMEOUT(received.trimmed(), link.toEncoded(), TestWaits::kHangMs);
        QVERIFY(ended(*second));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAll().trimmed(), QByteArray("forwarded"));
    }

    void serverNameIsPerUserAndDataFolder()
    {
        const QString a = OpenUrlReceiver::serverNameFor(u"/run/user/1000"_s, 1000, u"/data/a"_s);
        QVERIFY(a.startsWith(u"/run/user/1000/zhitu-1000-"_s));
        QCOMPARE(OpenUrlReceiver::serverNameFor(u"/run/user/1000"_s, 1000, u"/data/a"_s), a);
        QVERIFY(OpenUrlReceiver::serverNameFor(u"/run/user/1000"_s, 1000, u"/data/b"_s) != a);
        QVERIFY(OpenUrlReceiver::serverNameFor(u"/run/user/1001"_s, 1001, u"/data/a"_s) != a);
        QVERIFY(a.size() < 100); // fits a Unix socket address
    }

    void urlsFromTheCommandLine()
    {
        const QList<QUrl> urls = OpenUrlReceiver::urlsFromArguments(
            {u"qdweb://x?viewId=3&type=course"_s, u"some/file"_s, u"/tmp/x"_s, u"http://a b"_s,
                u"wx4c6a0d8f3b1e9a27://oauth?code=1"_s});
        QCOMPARE(urls,
            (QList<QUrl> {QUrl(u"qdweb://x?viewId=3&type=course"_s),
                QUrl(u"wx4c6a0d8f3b1e9a27://oauth?code=1"_s)}));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZHITU_LAUNCH_DATA"))
        return runLaunch();
    TestOpenUrlReceiver test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_openurlreceiver.moc"
