#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// An outside token's expiry date as the server has always received it: the date's default text,
// UTC with the offset "+0000" ("2026-12-13 06:48:58 +0000"). An invalid date goes as the empty
// text.
inline QString expiryText(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    return date.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral(" +0000");
}
