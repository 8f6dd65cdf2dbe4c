#include "support/fulldisk.h"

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
    return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, flags, nullptr)
        == 0;
}
