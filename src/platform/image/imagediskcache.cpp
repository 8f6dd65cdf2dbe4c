#include "platform/image/imagediskcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QFile file(pathForKey(key));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    return file.readAll();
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
