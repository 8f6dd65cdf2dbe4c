/*
 * Parses a Content-Range header with one case-insensitive regex, then checks its numbers; any
 * failure returns the default, invalid range.
 */
#include "platform/download/contentrange.h"

#include <QRegularExpression>
#include <QString>

ContentRange ContentRange::parse(const QByteArray &header)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*bytes\s+(?:(\d+)-(\d+)|\*)/(\d+|\*)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(header));
    ContentRange r;
    if (!m.hasMatch())
        return r;
    bool ok = true;
    if (m.capturedLength(1) > 0) {
        r.first = m.captured(1).toLongLong(&ok);
        if (!ok)
            return r;
        r.last = m.captured(2).toLongLong(&ok);
        if (!ok || r.last < r.first)
            return r;
    }
    if (m.captured(3) != u"*") {
        r.total = m.captured(3).toLongLong(&ok);
        // For "bytes 0-99/100", last 99 is below total 100 and passes; "bytes 0-100/100" is
        // rejected.
        if (!ok || (r.last >= 0 && r.last >= r.total))
            return r;
    }
    r.valid = true;
    return r;
}
