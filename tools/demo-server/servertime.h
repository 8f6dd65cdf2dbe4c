// Times as the sample data words them.
#pragma once

#include <QDateTime>
#include <QString>

namespace servertime {

// "yyyy-MM-dd HH:mm:ss" in local time: the form of every "timestamp" and "before_ts"; such texts
// sort in time order, so paging compares them as text.
inline QString stamp(const QDateTime &time = QDateTime::currentDateTime())
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

inline qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace servertime
