/*
 * Names each connection by its purpose plus an atomic process-wide counter, so threads get
 * distinct names.
 */
#include "platform/storage/connectionname.h"

#include <QAtomicInteger>

QString uniqueConnectionName(const char *purpose)
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("zhitu-") + QLatin1String(purpose) + u'-'
        + QString::number(counter.fetchAndAddRelaxed(1));
}
