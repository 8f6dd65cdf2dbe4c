// The single byte range of a "Range: bytes=..." header, checked against a file's size.
#pragma once

#include <QByteArray>
#include <QtGlobal>

struct ByteRange
{
    enum class Kind { Whole, Partial, Unsatisfiable };
    Kind kind = Kind::Whole;
    qint64 first = 0;
    qint64 last = -1; // inclusive

    qint64 length() const { return last - first + 1; }

    // No header, a unit other than bytes, a malformed or a multi-range header: the whole file
    // (a server may ignore a Range header it does not serve). A range that starts past the end:
    // unsatisfiable. "a-", "a-b" (b clipped to the end) and "-n" (the last n bytes): partial.
    static ByteRange parse(const QByteArray &header, qint64 size);
};
