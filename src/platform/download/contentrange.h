#pragma once

#include <QByteArray>
#include <QtGlobal>

// A "Content-Range" header of a partial reply: "bytes FIRST-LAST/TOTAL", "bytes FIRST-LAST/*"
// or "bytes */TOTAL" (the last, with status 416). A range whose end lies before its start or at
// or past the total it names is no range.
struct ContentRange
{
    bool valid = false;
    qint64 first = -1; // -1 for "bytes */N"
    qint64 last = -1; // -1 for "bytes */N"
    qint64 total = -1; // -1 for "bytes a-b/*"

    static ContentRange parse(const QByteArray &header);
};
