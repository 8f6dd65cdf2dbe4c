// The test RAM disk changed (read-only, unmounted) while a process is ending: the change waits
// for the kernel to let go of the process's files instead of failing at the first EBUSY. The
// program is its own helper: started with ZHITU_HOLD_FILE set, it keeps that file open for
// writing and, on SIGTERM, goes on holding it for a while before it ends, as a killed process's
// files can stay held for a few milliseconds after its reap.

#include "support/fulldisk.h"
#include "support/helperchild.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

int holdFileAfterSignal(const QByteArray &path)
{
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    if (::sigprocmask(SIG_BLOCK, &term, nullptr) != 0)
        return 3;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 3;
    std::puts("open");
    std::fflush(stdout);
    int signal = 0;
    ::sigwait(&term, &signal);
    // The kernel's moment after the end, made long.
    std::this_thread::sleep_for(200ms);
    ::close(fd);
    return 0;
}

// The plain change, tried once: 0, or the errno it met.
int changeOnce(const QString &change, const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    const int rc = change == u"read-only" ? ::mount(nullptr, target.constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
                                          : ::umount2(target.constData(), 0);
    return rc == 0 ? 0 : errno;
}

// Whether `path` is a folder of the volume that holds its parent (no disk mounted on it).
bool onParentVolume(const QString &path)
{
    struct stat self
    {
    };
    struct stat parent
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &self) == 0
        && ::stat(QFile::encodeName(path + u"/.."_s).constData(), &parent) == 0
        && self.st_dev == parent.st_dev;
}

} // namespace

class TestFullDiskRelease final : public QObject
{
    Q_OBJECT
private slots:
    void changeWaitsForAFileHeldAfterTheEnd_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("read-only") << u"read-only"_s;
        QTest::newRow("unmount") << u"unmount"_s;
    }
    void changeWaitsForAFileHeldAfterTheEnd()
    {
        QFETCH(QString, change);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZHITU_HOLD_FILE"_s, disk.path() + u"/held"_s);
        QCOMPARE(startHelperChild(child, env), QByteArray("open"));

        // Tried once while the file is held, the change meets EBUSY.
        QCOMPARE(changeOnce(change, disk.path()), EBUSY);

        QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
        if (change == u"read-only")
            QVERIFY(disk.setReadOnly(true));
        else
            QVERIFY(disk.unmount());
        QVERIFY(child.waitForFinished(TestWaits::kHangMs));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        if (change == u"read-only") {
            const QByteArray written = QFile::encodeName(disk.path() + u"/written"_s);
            QCOMPARE(::open(written.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600), -1);
            QCOMPARE(errno, EROFS);
            QVERIFY(disk.setReadOnly(false));
        } else {
            QVERIFY(!disk.isMounted());
            QVERIFY(onParentVolume(disk.path()));
        }
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("ZHITU_HOLD_FILE"))
        return holdFileAfterSignal(qgetenv("ZHITU_HOLD_FILE"));
    QCoreApplication app(argc, argv);
    TestFullDiskRelease test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldiskrelease.moc"
