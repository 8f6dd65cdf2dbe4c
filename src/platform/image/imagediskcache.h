#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>

// The loader's disk tier: the bytes of each downloaded picture as they came, one file per key
// in one folder (the file name is the MD5 of the key, so no key can reach outside the folder).
// Reads and writes are plain file operations, safe from any thread; a write goes through a
// temporary file, so a reader never sees half a picture.
class ImageDiskCache final
{
public:
    // The most bytes one cached picture may have; bigger files are neither written nor read.
    static constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;
    // What the folder keeps (see sweep()): pictures written within a week, 256 MB at most.
    static constexpr std::chrono::hours kMaxAge {24 * 7};
    static constexpr qint64 kMaxFolderBytes = 256LL * 1024 * 1024;

    explicit ImageDiskCache(const QString &folder);

    QString folder() const { return m_folder; }
    QString pathForKey(const QString &key) const;

    // Empty when the key has no file (or a file beyond kMaxFileBytes).
    QByteArray data(const QString &key) const;
    bool contains(const QString &key) const;
    bool store(const QString &key, const QByteArray &data) const;
    void remove(const QString &key) const;
    void clear() const;
    // Removes every file written more than `maxAge` before `now`, then the least recently
    // written ones until the rest take at most `maxBytes`. Plain file work, for a worker thread.
    void sweep(const QDateTime &now, std::chrono::seconds maxAge = kMaxAge,
        qint64 maxBytes = kMaxFolderBytes) const;

private:
    QString m_folder;
};
