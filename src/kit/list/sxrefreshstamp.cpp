/*
 * Stores and checks per-list refresh stamps in the app settings, as seconds since 1970 taken from
 * Clock's milliseconds.
 */
#include "kit/list/sxrefreshstamp.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"

#include <QSettings>

#include <cmath>

namespace {
QString stampKey(const QString &key)
{
    return QStringLiteral("SXUpdateTime_%1").arg(key);
}

double nowSeconds()
{
    return double(Clock::nowMSecs()) / 1000.0;
}
} // namespace

void SXUpdateCacheTime(const QString &key)
{
    if (key.isEmpty())
        return;
    auto settings = AppDirs::settings();
    settings->setValue(stampKey(key), nowSeconds());
    settings->sync();
}

bool SXNeedRefresh(const QString &key, std::chrono::duration<double> interval)
{
    if (key.isEmpty())
        return true;
    const double stamp = AppDirs::settings()->value(stampKey(key), 0.0).toDouble();
    // std::abs makes a stamp ahead of now count as stale: with 300 s, a stamp 400 s ahead is stale
    // just like one 400 s behind.
    return std::abs(nowSeconds() - stamp) > interval.count();
}
