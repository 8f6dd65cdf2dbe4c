#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// Bytes of the volume that holds a folder; -1 where the system cannot tell.
struct DiskSpace
{
    qint64 available = -1;
    qint64 total = -1;
};

// What one transfer may still write into its folder before the volume's free space would fall
// below a reserve kept for the rest of the phone (the larger of 200 MB and 2 % of the volume).
// The free space is read up front and then again after every few megabytes written, so a long
// transfer of unknown length costs one reading per few megabytes and sees what other writers
// took meanwhile.
class DiskBudget final
{
public:
    using Reader = std::function<DiskSpace(const QString &dir)>;
    enum class Room {
        Enough,
        BelowReserve, // the bytes fit, but would leave less than the reserve free
        NoSpace, // the bytes do not fit at all
    };

    static constexpr qint64 kReserveFloor = 200'000'000;
    static constexpr quint64 kRereadAfter = 4 * 1024 * 1024;

    // The volume of `dir` as the system reports it.
    static DiskSpace read(const QString &dir);
    static qint64 reserveFor(qint64 volumeTotal);

    DiskBudget(Reader reader, const QString &dir);

    // Reads the free space now: whether `bytes` more fit above the reserve (a transfer of known
    // length asks for all it still expects).
    Room check(quint64 bytes);
    // Whether `bytes` more may be written now, counting them off; reads the free space again
    // once what the last reading allowed is used up.
    bool take(quint64 bytes);

private:
    Reader m_reader;
    QString m_dir;
    quint64 m_budget = 0; // bytes that may be written before the next reading
};
