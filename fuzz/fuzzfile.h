#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

// A file in memory-backed storage holding the fuzz input, for routines that read files.
inline QString fuzzInputFile(const QByteArray &bytes, const char *name)
{
    const QString path = QStringLiteral("/dev/shm/zhitu-fuzz-%1-%2")
                             .arg(QString::number(::getpid()), QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
