#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// The single sign-on link of the outside periodicals reading service:
//   <root>/api/Authentification/UnityAuth?signkey=K&loginname=N&redirecturl=L
// K is the lower-case hex MD5 of name + signing text + the hour "yyyyMMddHH" in GMT, so the link
// changes every hour. N is the learner's login name ("youke" for a guest) percent-encoded as
// UTF-8, so no name can add or override keys; the signature covers the name as it is. L is the
// landing page as configured, already percent-encoded, and goes in untouched.
//
// The signing text is a secret shared with the service: neither it nor a built link is logged.
namespace ReadingServiceLink {

struct Config
{
    QString signText;
    QString serviceRoot; // "http://host", no trailing slash needed
    QString landingAddress; // percent-encoded
};

inline constexpr char kGuestName[] = "youke";

// The hour text the service checks, "yyyyMMddHH" in GMT.
QString hourText(const QDateTime &at);
// Lower-case hex MD5 of name + signing text + hour.
QString signKey(const QString &name, const QString &signText, const QString &hour);
// The link for `loginName` (empty: the guest name) at `at`.
QUrl build(const Config &config, const QString &loginName, const QDateTime &at);

// The configured service (settings group "services/", shipped placeholders otherwise).
Config configured();
// The link for the signed-in learner (or a guest) now, by the app's Clock.
QUrl current();

} // namespace ReadingServiceLink
