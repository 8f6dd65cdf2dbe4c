// A model file whose path is swapped for a FIFO between a check of the path and its opening: the
// read answers nothing at once instead of waiting for a writer. This program's own open() makes
// the swap, right before the real open of the watched path: the worst moment for a reader that
// checks a path by name and then opens it by name.
#include "kit/model/atcmodel.h"
#include "support/testdatadir.h"

#include <QFile>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_swapArmed {false};
QByteArray g_watched; // the path whose opening puts the FIFO in place
QByteArray g_fifo;

int openSwapping(const char *path, int flags, va_list args)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        mode = va_arg(args, mode_t);
    if (g_swapArmed.load() && g_watched == path && g_swapArmed.exchange(false))
        ::rename(g_fifo.constData(), g_watched.constData());
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

} // namespace

// Every open() and open64() of this program, Qt's and the app's libraries' included, comes here.
extern "C" int openInThisTest(const char *path, int flags, ...) __asm__("open");
extern "C" int open64InThisTest(const char *path, int flags, ...) __asm__("open64");

extern "C" int openInThisTest(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openSwapping(path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64InThisTest(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openSwapping(path, flags, args);
    va_end(args);
    return fd;
}

class TestModelFileSwap : public QObject
{
    Q_OBJECT
private slots:
    // A writer that finds its reader gone must not end the program.
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }

    void fifoSwappedInBeforeTheOpenIsNotRead()
    {
        TestDataDir dir;
        const QString path = dir.path() + QStringLiteral("/user.archive");
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("a regular file");
        text.close();
        g_watched = QFile::encodeName(path);
        g_fifo = QFile::encodeName(dir.path() + QStringLiteral("/fifo"));
        QCOMPARE(::mkfifo(g_fifo.constData(), 0600), 0);
        // The writer holds a name of its own: the FIFO's first name goes with the swap.
        const QByteArray writerName = QFile::encodeName(dir.path() + QStringLiteral("/writer"));
        QCOMPARE(::link(g_fifo.constData(), writerName.constData()), 0);
        // A reader that opens the FIFO waiting gets this writer's bytes.
        std::thread writer([writerName] {
            const int fd = ::open(writerName.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                (void)!::write(fd, "from the pipe", 13);
                ::close(fd);
            }
        });

        g_swapArmed = true;
        const ATCModel::FileContents read = ATCModel::objectWithContentsOfFile(path);
        const bool swapped = !g_swapArmed.exchange(false);
        // Lets the writer go, had no reader met it.
        const int release = ::open(writerName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.join();
        if (release >= 0)
            ::close(release);

        QVERIFY(swapped);
        QVERIFY2(std::holds_alternative<std::monostate>(read),
            std::holds_alternative<QByteArray>(read) ? std::get<QByteArray>(read).constData()
                                                     : "not nothing");
    }
};

QTEST_MAIN(TestModelFileSwap)
#include "tst_modelfileswap.moc"
