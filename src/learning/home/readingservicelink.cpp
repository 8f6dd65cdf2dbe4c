/*
 * Builds the reading service sign-on link from the configured keys, the learner's login name and
 * the current time. current() gathers these inputs, and build() assembles the encoded link from
 * hourText() and signKey(). Nothing is cached: each call builds the link afresh.
 */
#include "learning/home/readingservicelink.h"

#include "api/model/xuser.h"
#include "kit/categories/stringmd5.h"
#include "platform/core/clock.h"
#include "platform/services/servicekeys.h"
#include "shell/user/xusermanager.h"

#include <QTimeZone>

QString ReadingServiceLink::hourText(const QDateTime &at)
{
    // Converting to UTC first makes the hour independent of the device's zone: 09:30 at UTC+8
    // gives the hour 01.
    return at.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHH"));
}

QString ReadingServiceLink::signKey(
    const QString &name, const QString &signText, const QString &hour)
{
    return md5String(QString(name + signText + hour));
}

QUrl ReadingServiceLink::build(const Config &config, const QString &loginName, const QDateTime &at)
{
    const QString name = loginName.isEmpty() ? QString::fromLatin1(kGuestName) : loginName;
    QString root = config.serviceRoot;
    while (root.endsWith(u'/'))
        root.chop(1);
    // Built as encoded text: the name is encoded here once, the landing address is stored
    // encoded and must not be encoded a second time.
    const QByteArray link = root.toUtf8() + "/api/Authentification/UnityAuth?signkey="
        + signKey(name, config.signText, hourText(at)).toLatin1() + "&loginname="
        + QUrl::toPercentEncoding(name) + "&redirecturl=" + config.landingAddress.toUtf8();
    // In StrictMode, text that is not valid encoded URL text gives an invalid QUrl rather than a
    // corrected one.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

ReadingServiceLink::Config ReadingServiceLink::configured()
{
    const ServiceKeys keys = ServiceKeys::load();
    return {keys.readingSignText, keys.readingServiceRoot, keys.readingLandingUrl};
}

QUrl ReadingServiceLink::current()
{
    const QSharedPointer<XUser> user = XUserManager::sharedInstance()->normalUser();
    return build(configured(), user ? user->login_name : QString(), Clock::now());
}
