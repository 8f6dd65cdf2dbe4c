/*
 * Parses a single byte range from a Range header against a file of known size. Anything other than
 * one well-formed "bytes=" range falls back to the whole file, and a range that starts at or past
 * the end is marked unsatisfiable.
 */
#include "byterange.h"

namespace {

bool readNumber(const QByteArray &text, qint64 &value)
{
    if (text.isEmpty())
        return false;
    // Only ASCII digits pass, so signs, inner spaces and other forms are refused before
    // toLongLong; a value too large for qint64 fails through ok.
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

} // namespace

ByteRange ByteRange::parse(const QByteArray &header, qint64 size)
{
    ByteRange whole {Kind::Whole, 0, size - 1};
    const QByteArray rangeText = header.trimmed();
    if (!rangeText.startsWith("bytes="))
        return whole;
    const QByteArray set = rangeText.mid(6).trimmed();
    if (set.contains(','))
        return whole;
    const qsizetype dash = set.indexOf('-');
    if (dash < 0)
        return whole;
    const QByteArray from = set.left(dash).trimmed();
    const QByteArray to = set.mid(dash + 1).trimmed();

    qint64 a = 0;
    qint64 b = 0;
    if (from.isEmpty()) {
        // Suffix range: the last n bytes.
        if (!readNumber(to, b))
            return whole;
        if (b == 0 || size == 0)
            return {Kind::Unsatisfiable, 0, -1};
        // With size 1000, "-200" gives 800..999 and "-5000" clamps its start to 0, giving 0..999.
        return {Kind::Partial, qMax<qint64>(0, size - b), size - 1};
    }
    if (!readNumber(from, a))
        return whole;
    if (to.isEmpty()) {
        b = size - 1;
    } else if (!readNumber(to, b) || b < a) {
        return whole;
    }
    if (a >= size)
        return {Kind::Unsatisfiable, 0, -1};
    // With size 1000, "900-2000" is clipped to 900..999, "500-" runs to 999 and "1000-" was
    // already refused as unsatisfiable.
    return {Kind::Partial, a, qMin(b, size - 1)};
}
