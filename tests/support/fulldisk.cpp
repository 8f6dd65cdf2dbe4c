#include "support/fulldisk.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char *const kFiller = "/.filler";

// Writes `size`-byte blocks until the disk refuses one; false on any other failure.
bool writeUntilFull(int fd, qsizetype size)
{
    const QByteArray block(size, '\x5a');
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(size));
        if (n > 0)
            continue;
        return n < 0 && errno == ENOSPC;
    }
}

// Runs `change` (a mount(2) call) again while the kernel answers EBUSY: a process that was
// killed and reaped may still hold its files for a few milliseconds. No event says when the
// kernel lets go, so the call itself is asked again, up to a bound.
template<class Change> bool whileBusy(Change change)
{
    const QDeadlineTimer deadline(FullDisk::kReleaseBound);
    for (;;) {
        if (change() == 0)
            return true;
        if (errno != EBUSY || deadline.hasExpired())
            return false;
        ::usleep(2000);
    }
}

} // namespace

FullDisk::FullDisk(qint64 bytes)
{
    if (!m_dir.isValid())
        return;
    const QByteArray target = QFile::encodeName(m_dir.path());
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    m_mounted
        = ::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        == 0;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    if (!m_mounted)
        return false;
    const QByteArray name = QFile::encodeName(m_dir.path()) + kFiller;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Large blocks first, then single bytes for what is left of the last page.
    const bool full = writeUntilFull(fd, 64 * 1024) && writeUntilFull(fd, 1);
    ::close(fd);
    return full;
}

void FullDisk::free()
{
    QFile::remove(m_dir.path() + QLatin1String(kFiller));
}

bool FullDisk::setReadOnly(bool readOnly)
{
    if (!m_mounted)
        return false;
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    const QByteArray target = QFile::encodeName(m_dir.path());
    return whileBusy([&] { return ::mount(nullptr, target.constData(), nullptr, flags, nullptr); });
}

bool FullDisk::unmount()
{
    if (!m_mounted)
        return false;
    const QByteArray target = QFile::encodeName(m_dir.path());
    m_mounted = !whileBusy([&] { return ::umount2(target.constData(), 0); });
    return !m_mounted;
}
