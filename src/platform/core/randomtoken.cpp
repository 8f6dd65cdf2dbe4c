/*
 * Fills four 32-bit words from the system generator and hex-encodes their 16 bytes.
 */
#include "platform/core/randomtoken.h"

#include <QByteArray>
#include <QRandomGenerator>

QString randomToken128()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}
