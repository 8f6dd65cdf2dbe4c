#include "platform/messaging/chatserversettings.h"

#include "platform/core/appdirs.h"

#include <QHostAddress>
#include <QSettings>

const QString ChatServerSettings::HostKey = QStringLiteral("chat/host");
const QString ChatServerSettings::PortKey = QStringLiteral("chat/port");
const QString ChatServerSettings::DomainKey = QStringLiteral("chat/domain");
const QString ChatServerSettings::RoomDomainKey = QStringLiteral("chat/roomDomain");
const QString ChatServerSettings::UploadUrlKey = QStringLiteral("chat/uploadUrl");

ChatServerSettings ChatServerSettings::load()
{
    const auto s = AppDirs::settings();
    ChatServerSettings c;
    c.host = s->value(HostKey, QStringLiteral("im.kivanto.com")).toString();
    bool ok = false;
    const uint port = s->value(PortKey, 5222).toUInt(&ok);
    c.port = ok && port > 0 && port <= 65535 ? quint16(port) : quint16(5222);
    c.domain = s->value(DomainKey, c.host).toString();
    c.roomDomain
        = s->value(RoomDomainKey, QString(QStringLiteral("conference.") + c.domain)).toString();
    QString upload
        = s->value(UploadUrlKey, QStringLiteral("https://im.kivanto.com/chat/")).toString();
    if (!upload.endsWith(u'/'))
        upload += u'/';
    c.uploadUrl = QUrl(upload, QUrl::StrictMode);
    if (!isAcceptableUploadUrl(c.uploadUrl))
        c.uploadUrl = QUrl(); // no uploads rather than attachments in the clear
    return c;
}

bool ChatServerSettings::isThisMachine(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool ChatServerSettings::isAcceptableUploadUrl(const QUrl &url)
{
    return url.isValid()
        && (url.scheme() == u"https" || (url.scheme() == u"http" && isThisMachine(url.host())));
}
