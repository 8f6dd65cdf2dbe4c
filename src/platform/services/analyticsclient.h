#pragma once

#include <QString>

// The analytics service: started once at launch, then told which named page the learner is on.
class AnalyticsClient
{
public:
    virtual ~AnalyticsClient() = default;

    virtual void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channel)
        = 0;
    virtual void setAppVersion(const QString &version) = 0;
    virtual void beginLogPageView(const QString &pageName) = 0;
    virtual void endLogPageView(const QString &pageName) = 0;
};

// There is no analytics service on Linux: page views go to the debug log (category
// "zhitu.analytics") so a developer can follow them; the app key is kept, never logged.
class LocalAnalyticsClient final : public AnalyticsClient
{
public:
    void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channel) override;
    void setAppVersion(const QString &version) override;
    void beginLogPageView(const QString &pageName) override;
    void endLogPageView(const QString &pageName) override;

    bool isStarted() const { return m_started; }

private:
    QString m_appKey;
    QString m_channel;
    QString m_version;
    int m_reportPolicy = 0;
    bool m_started = false;
};
