/*
 * Keeps the values the analytics service is started with and writes start and page views to the
 * debug log. Page views are logged whether or not startWithAppKey ran.
 */
#include "platform/services/analyticsclient.h"

#include <QLoggingCategory>

// Debug messages are off by default at this threshold, so the category must be enabled to see
// them.
Q_LOGGING_CATEGORY(lcAnalytics, "zhitu.analytics", QtWarningMsg)

void LocalAnalyticsClient::startWithAppKey(
    const QString &appKey, int reportPolicy, const QString &channel)
{
    m_appKey = appKey;
    m_reportPolicy = reportPolicy;
    m_channel = channel;
    m_started = true;
    qCDebug(lcAnalytics) << "started, policy" << reportPolicy << "channel" << channel;
}

void LocalAnalyticsClient::setAppVersion(const QString &version)
{
    m_version = version;
}

void LocalAnalyticsClient::beginLogPageView(const QString &pageName)
{
    qCDebug(lcAnalytics) << "page begins" << pageName;
}

void LocalAnalyticsClient::endLogPageView(const QString &pageName)
{
    qCDebug(lcAnalytics) << "page ends" << pageName;
}
