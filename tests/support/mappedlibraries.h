#pragma once

#include <QByteArray>
#include <QFile>

// Whether a library whose file name contains `name` ("libQt6Multimedia.so") is mapped into this
// process: how the tests see that a module brought its Qt library in, and not before.
inline bool libraryIsMapped(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}
