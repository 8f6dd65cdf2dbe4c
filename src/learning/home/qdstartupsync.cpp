/*
 * Parses the loosely typed values of the sync reply and runs one request per call. start() waits
 * for the position or a timer and then calls send(), which posts the request with the device
 * facts. process() stores both build numbers and may emit the update prompt, then hands the reply
 * to loadToken(). loadToken() stores the token and the modules; when the modules are missing,
 * askAgainForModules() schedules start() again with growing delays. The retry counter and the
 * scheduled flag are the only state these steps share: loadMessage() resets the counter, but a
 * retry does not.
 */
#include "learning/home/qdstartupsync.h"

#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "api/net/tokenrecord.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/categories/keypath.h"
#include "kit/model/modelconvert.h"
#include "kit/net/sxapp.h"
#include "kit/utils/devicetype.h"
#include "platform/core/clock.h"
#include "platform/core/safenumbers.h"
#include "platform/system/advertisingidentifier.h"
#include "shell/location/qdcloation.h"
#include "shell/user/xusermanager.h"

#include <QSysInfo>

#include <limits>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

const QString QDStartupSync::MinBuildKey = u"min"_s;
const QString QDStartupSync::AppBuildKey = u"app"_s;
const QString QDStartupSync::GuestModuleKey = u"ModuleList"_s;
// Passed as the request's source argument in send().
const QString QDStartupSync::Source = u"DOLMAREX"_s;

namespace {

// A missing key and an explicit JSON null both count as absent, so a reply with "token": null
// keeps the earlier record just as a reply without the key does.
bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// The leading integer of a text, as a C library reads it: white space, a sign, digits; clamped.
qint64 leadingInteger(QStringView text)
{
    // Example: " -12ab" skips the space, reads the sign, stops at 'a' and gives -12. Empty text or
    // text with no leading digit gives 0.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    // Clamping each step at INT32_MAX+1 keeps the qint64 from ever overflowing. It also lets a
    // negative text reach exactly INT32_MIN, while a positive text stops one past INT32_MAX, which
    // buildNumber clamps back.
    constexpr qint64 cap = qint64(std::numeric_limits<qint32>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(cap, value * 10 + (text[i].unicode() - u'0'));
    return negative ? -value : value;
}

// A reply number that may come as a number or as numeric text ("7200").
qint64 integerValue(const QJsonValue &value)
{
    // Numbers go through truncatedInteger and booleans become 1 or 0. Anything else is read as
    // text, so a missing value converts to empty text and then to 0.
    if (value.isDouble())
        return truncatedInteger(value.toDouble());
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return leadingInteger(value.toString());
}

// A missing or non-text cache entry converts to empty text, so it counts as build 0.
qint32 storedBuild(const QString &key)
{
    return QDStartupSync::buildNumber(DiskCacheHelper::jsonForKey(key).toString());
}

} // namespace

QDStartupSync::DeviceFacts QDStartupSync::deviceFacts()
{
    return {advertisingIdentifier(), u"ios "_s + QSysInfo::productVersion(),
        deviceType::getCurrentDeviceModel(), SXAppVersion()};
}

QDStartupSync::QDStartupSync(QObject *parent)
    : QDStartupSync(QDCLoation::shareManager(), parent)
{ }

QDStartupSync::QDStartupSync(QDCLoation *location, QObject *parent)
    : QObject(parent)
    , m_location(location)
{ }

// Example: "10.3" becomes "103" and gives 103. "v1.2" becomes "v12" and gives 0, because no digit
// leads.
qint32 QDStartupSync::buildNumber(const QString &version)
{
    QString digits = version;
    digits.remove(u'.');
    const qint64 value = leadingInteger(digits);
    return qint32(std::clamp<qint64>(
        value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Used for "min_build", "version", "desc" and "download_url", each of which may come as a number
// or as text.
QString QDStartupSync::valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Numbers (and booleans, as 1 and 0) as the server's number texts: no grouping.
    if (value.isDouble() || value.isBool())
        return zt::model::numberText(value);
    return {};
}

QString QDStartupSync::moduleKey()
{
    const QSharedPointer<XUser> user = XUserManager::sharedInstance()->normalUser();
    // An account whose id is empty is keyed like a guest.
    return user && !user->id.isEmpty() ? user->id : GuestModuleKey;
}

QJsonValue QDStartupSync::cachedModules()
{
    return DiskCacheHelper::jsonForKey(moduleKey());
}

bool QDStartupSync::buildBelowMinimum()
{
    // Example: stored "app" 123 and "min" 130 gives true. If both entries are missing, 0 < 0 gives
    // false.
    return storedBuild(AppBuildKey) < storedBuild(MinBuildKey);
}

bool QDStartupSync::needsSync()
{
    const QJsonValue record = TokenRecord::load();
    const QJsonValue token = jsonAt(record, u"token");
    if (!isPresent(token))
        return true;
    // A missing "currentime" reads as 0, so the elapsed time is the whole clock value and the
    // token is almost surely treated as expired.
    const qint64 storedAt = integerValue(jsonAt(record, u"currentime"));
    // Whole seconds, cut towards zero.
    const qint64 elapsed = (Clock::nowMSecs() - storedAt) / 1000;
    // Example: with "expires" 7200, an age of 7200.9 s cuts to 7200, and 7200 < 7200 is false, so
    // no sync is needed yet. At 7201 s it is needed.
    if (integerValue(jsonAt(token, u"expires")) < elapsed)
        return true;
    return ApiHooks::callLoadUserChatID().isNull();
}

void QDStartupSync::loadMessage(bool quiet)
{
    // A sync started from outside resets the counter, so it gets the full MaxModuleRetries again;
    // retries themselves call start() and keep counting.
    m_moduleRetries = 0;
    start(quiet);
}

void QDStartupSync::start(bool quiet)
{
    // A QPointer reads null once the location object is destroyed; the request then goes at once
    // with no geo.
    if (!m_location) {
        send(quiet, {});
        return;
    }
    // The request goes once: with the position when it comes within LocationWait, else
    // without (the learner may not have answered the permission question yet).
    auto sent = std::make_shared<bool>(false);
    const auto sendOnce = [this, quiet, sent](const QString &geo) {
        if (std::exchange(*sent, true))
            return;
        send(quiet, geo);
    };
    m_location->myLocation(this, [sendOnce](int status, const QString &text) {
        // Any status other than LocationObtained still ends the wait, but sends an empty geo.
        sendOnce(status == QDCLoation::LocationObtained ? text : QString());
    });
    Clock::singleShot(LocationWait, this, [sendOnce] { sendOnce({}); });
}

// The build is captured at send time, so process() stores the same build number that went in the
// request.
void QDStartupSync::send(bool quiet, const QString &geo)
{
    const DeviceFacts facts = deviceFacts();
    QDMapiNet::getSync_configDid(facts.did, facts.os, facts.model, facts.build, Source, geo,
        QString(), this,
        [this, quiet, build = facts.build](SXNetOperation *, const QJsonValue &reply,
            const QString &) { process(reply, quiet, build); });
}

void QDStartupSync::process(const QJsonValue &reply, bool quiet, const QString &build)
{
    // A failed transport or a reply that is no object: nothing stored, nothing shown.
    if (!reply.isObject()) {
        emit replyFailed();
        return;
    }
    // When the reply has no "new_version.latest", the lookup of "min_build" is empty and min
    // becomes 0.
    const QJsonValue latest = valueForKeyPath(reply, u"new_version.latest");
    const qint32 min = buildNumber(valueText(jsonAt(latest, u"min_build")));
    const qint32 app = buildNumber(build);
    // Both entries are rewritten on every object reply, so a reply without a minimum lowers the
    // stored "min" to 0 and buildBelowMinimum() turns false.
    DiskCacheHelper::setJson(QString::number(min), MinBuildKey);
    DiskCacheHelper::setJson(QString::number(app), AppBuildKey);
    // The prompt never holds the reply back: it is stored right after.
    if (!quiet && latest.isObject())
        emit updateAvailable(latest.toObject(), reply.toObject(), app, min);
    loadToken(reply.toObject());
    emit replyProcessed();
}

void QDStartupSync::loadToken(const QJsonObject &reply)
{
    const QJsonValue token = reply.value(u"token");
    // A reply without a token keeps the earlier record: dropping it would only cost the next
    // requests their token header.
    if (isPresent(token))
        TokenRecord::store(token);
    // Missing modules leave the cached ones in place and only schedule another full request.
    const QJsonValue modules = reply.value(u"modules");
    if (!isPresent(modules)) {
        askAgainForModules();
        return;
    }
    DiskCacheHelper::setJson(modules, moduleKey());
    // A reply that brings modules restores the whole retry allowance.
    m_moduleRetries = 0;
    emit modulesChanged(modules);
}

void QDStartupSync::askAgainForModules()
{
    // At most one timer is pending at a time, and no more than MaxModuleRetries in a row.
    if (m_retryScheduled || m_moduleRetries >= MaxModuleRetries)
        return;
    // With FirstRetryDelay 1 s, the delays are 1, 2, 4, 8 and 16 s for retries 0 to 4.
    const auto delay = FirstRetryDelay * (1 << m_moduleRetries);
    ++m_moduleRetries;
    m_retryScheduled = true;
    Clock::singleShot(delay, this, [this] {
        m_retryScheduled = false;
        // Retries run unquiet, so a retried reply that names a latest version may show the update
        // prompt.
        start(false);
    });
}
