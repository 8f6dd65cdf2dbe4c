/*
 * Reads a volume's free and total bytes through statvfs and decides whether a write fits above a
 * reserve. check sets a byte budget from one reading, and take spends that budget, reading again
 * only once a request exceeds what is left.
 */
#include "platform/download/diskbudget.h"

#include <QFile>

#include <sys/statvfs.h>

#include <algorithm>

DiskSpace DiskBudget::read(const QString &dir)
{
    // statvfs directly: QStorageInfo parses the mount table on every reading.
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(dir).constData(), &fs) != 0)
        return {};
    // f_bavail counts the blocks open to unprivileged writers; times the fragment size, that gives
    // bytes.
    return {qint64(fs.f_bavail) * qint64(fs.f_frsize), qint64(fs.f_blocks) * qint64(fs.f_frsize)};
}

qint64 DiskBudget::reserveFor(qint64 volumeTotal)
{
    // The reserve is 2 % of the volume; below a 10 GB volume, the 200 MB floor wins.
    return std::max(kReserveFloor, volumeTotal / 50);
}

DiskBudget::DiskBudget(Reader reader, const QString &dir)
    : m_reader(std::move(reader))
    , m_dir(dir)
{ }

DiskBudget::Room DiskBudget::check(quint64 bytes)
{
    m_budget = 0;
    const DiskSpace space = m_reader ? m_reader(m_dir) : DiskSpace {};
    if (space.available < 0) {
        // Nothing to go by; a full disk still fails the write itself.
        m_budget = kRereadAfter;
        return Room::Enough;
    }
    if (bytes > quint64(space.available))
        return Room::NoSpace;
    const qint64 room = space.available - reserveFor(space.total);
    if (room < 0 || bytes > quint64(room))
        return Room::BelowReserve;
    m_budget = std::min(quint64(room), kRereadAfter);
    return Room::Enough;
}

bool DiskBudget::take(quint64 bytes)
{
    if (bytes > m_budget && check(bytes) != Room::Enough)
        return false;
    m_budget -= std::min(bytes, m_budget);
    return true;
}
