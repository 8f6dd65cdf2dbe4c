/*
 * Hashes text with MD5 after UTF-8 encoding and answers the digest in hex.
 */
#include "kit/categories/stringmd5.h"

#include <QCryptographicHash>

QString md5String(QStringView text)
{
    QByteArray bytes = text.toUtf8();
    // Bytes from the first zero byte on are dropped, so "ab\0cd" hashes like "ab".
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
