#include "platform/image/imagediskcache.h"

#include "platform/storage/regularfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

ImageDiskCache::ImageDiskCache(const QString &folder)
    : m_folder(folder)
{ }

QString ImageDiskCache::pathForKey(const QString &key) const
{
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(name);
}

QByteArray ImageDiskCache::data(const QString &key) const
{
    return RegularFile::read(pathForKey(key), kMaxFileBytes).value_or(QByteArray());
}

bool ImageDiskCache::contains(const QString &key) const
{
    return QFileInfo::exists(pathForKey(key));
}

bool ImageDiskCache::store(const QString &key, const QByteArray &data) const
{
    if (data.isEmpty() || data.size() > kMaxFileBytes || !QDir().mkpath(m_folder))
        return false;
    QSaveFile file(pathForKey(key));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

void ImageDiskCache::remove(const QString &key) const
{
    QFile::remove(pathForKey(key));
}

void ImageDiskCache::clear() const
{
    QDir dir(m_folder);
    if (dir.exists())
        dir.removeRecursively();
}

void ImageDiskCache::sweep(const QDateTime &now, std::chrono::seconds maxAge, qint64 maxBytes) const
{
    const QDateTime oldest = now.addSecs(-maxAge.count());
    QFileInfoList kept;
    qint64 keptBytes = 0;
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        if (file.lastModified() < oldest) {
            QFile::remove(file.filePath());
        } else {
            kept.append(file);
            keptBytes += file.size();
        }
    }
    if (keptBytes <= maxBytes)
        return;
    std::sort(kept.begin(), kept.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo &file : std::as_const(kept)) {
        if (keptBytes <= maxBytes)
            break;
        if (QFile::remove(file.filePath()))
            keptBytes -= file.size();
    }
}
