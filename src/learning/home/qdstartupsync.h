#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QDCLoation;

// The start-up synchronisation of the home page: the one "sync_config" request through which
// the app learns the token that every main-server request carries, the learner's chat identity,
// the newest and the lowest supported builds, and the modules of the home page.
//
// When to run is the home page's call: needsSync() is its test on every appearance,
// buildBelowMinimum() its test at view load. loadMessage() first asks QDCLoation for the
// position and sends the request with its answer, or without one after LocationWait (the
// learner may leave the permission question open, a position service may stay silent): a
// missing position only costs the "geo" field.
//
// Every reply that is a JSON object is processed on its own as it arrives, so several
// synchronisations may run at once and the last reply stored wins: the build numbers go to
// "min" and "app", updateAvailable() is emitted (unless quiet) when the reply names a latest
// version, and the reply is stored (loadToken()). Anything else (no network, a reply that is no
// object) changes nothing and shows nothing.
//
// What the disk cache holds, each entry for a day after its last write:
//   the token record (TokenRecord, "upDate"), written when a reply carries a token
//   module key    the reply's "modules", exactly as received (moduleKey())
//   "min", "app"  the lowest supported and this app's build number as decimal text
//
// Main thread only.
class QDStartupSync final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDStartupSync)
public:
    static const QString MinBuildKey; // "min"
    static const QString AppBuildKey; // "app"
    static const QString GuestModuleKey; // "ModuleList"
    static const QString Source; // "DOLMAREX", the app's distribution channel

    // A reply without "modules" asks again after FirstRetryDelay, doubling each time, at most
    // MaxModuleRetries times in a row; a sync started from outside allows as many again.
    static constexpr int MaxModuleRetries = 5;
    static constexpr std::chrono::seconds FirstRetryDelay {1};
    // The longest the request waits for the position.
    static constexpr std::chrono::seconds LocationWait {5};

    // What the request says about this installation.
    struct DeviceFacts
    {
        QString did; // the advertising identifier
        QString os; // "ios " + the system version, the text the server parses
        QString model;
        QString build; // this app's build ("CFBundleVersion")
    };
    static DeviceFacts deviceFacts();

    // Over the shared location object.
    explicit QDStartupSync(QObject *parent = nullptr);
    QDStartupSync(QDCLoation *location, QObject *parent);

    // The number of a version text: every "." removed, then the leading decimal digits as a
    // 32-bit integer, clamped; 0 when there are none ("1.2.3" -> 123, "2.0" -> 20).
    static qint32 buildNumber(const QString &version);
    // A reply value as text: texts as they are, numbers in decimal, anything else empty.
    static QString valueText(const QJsonValue &value);

    // The cache key of the modules: the signed-in account's id, else "ModuleList". Worked out
    // afresh at every use, so a guest and every account keep their own modules.
    static QString moduleKey();
    static QJsonValue cachedModules();

    // View load: whether the stored build of this app is below the stored minimum (a missing
    // entry counts as 0).
    static bool buildBelowMinimum();
    // Appearance: no stored token, a token older than its "expires" seconds (its age in whole
    // seconds may equal "expires"), or no stored chat identity.
    static bool needsSync();

    // Runs one synchronisation. Quiet: no update prompt.
    void loadMessage(bool quiet);
    // Stores a reply: the token record when the reply has a token (else the earlier record
    // stays), then the modules when it has them (modulesChanged()), else asks again later.
    void loadToken(const QJsonObject &reply);

    int pendingModuleRetries() const { return MaxModuleRetries - m_moduleRetries; }
    bool isModuleRetryScheduled() const { return m_retryScheduled; }

signals:
    // New modules were stored; the home page rebuilds its grid with them.
    void modulesChanged(const QJsonValue &modules);
    // The reply names a latest version (not quiet): the home page shows the update prompt.
    void updateAvailable(
        const QJsonObject &latest, const QJsonObject &reply, qint32 app, qint32 min);
    // A reply was processed (after loadToken()).
    void replyProcessed();
    // The request failed or its reply was no object: nothing was stored.
    void replyFailed();

private:
    void start(bool quiet);
    void send(bool quiet, const QString &geo);
    void process(const QJsonValue &reply, bool quiet, const QString &build);
    void askAgainForModules();

    QPointer<QDCLoation> m_location;
    int m_moduleRetries = 0; // retries spent since the last sync started from outside
    bool m_retryScheduled = false;
};
