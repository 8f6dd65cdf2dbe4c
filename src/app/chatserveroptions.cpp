/*
 * Adds the three chat options to the parser at construction. After processing, settings() checks
 * each option that was given and turns it into "chat/" key/value pairs. Pairs are appended in a
 * fixed order: host and port, then domain, then upload URL. It stops at the first malformed
 * option, so `out` may already hold the earlier pairs when it returns false. Options that were not
 * given add nothing.
 */
#include "chatserveroptions.h"

#include "platform/messaging/chatserversettings.h"

#include <QCommandLineParser>
#include <QUrl>
#include <QVariant>

ChatServerOptions::ChatServerOptions(QCommandLineParser &parser)
    : m_server(QStringLiteral("chat-server"),
        QStringLiteral("The feedback chat's XMPP server, HOST:PORT."), QStringLiteral("HOST:PORT"))
    , m_domain(QStringLiteral("chat-domain"),
          QStringLiteral("The domain of the chat's accounts (default: the server's host)."),
          QStringLiteral("DOMAIN"))
    , m_upload(QStringLiteral("chat-upload"),
          QStringLiteral("Root URL of the chat's upload host for attachments."),
          QStringLiteral("URL"))
{
    parser.addOption(m_server);
    parser.addOption(m_domain);
    parser.addOption(m_upload);
}

bool ChatServerOptions::settings(const QCommandLineParser &parser,
    QList<std::pair<QString, QVariant>> *out, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (parser.isSet(m_server)) {
        const QString value = parser.value(m_server);
        // The last colon splits host from port: "chat.example:5222" gives host "chat.example" and
        // port 5222. A missing colon or a leading one (index 0) leaves `ok` false, and the option
        // fails.
        const qsizetype colon = value.lastIndexOf(u':');
        bool ok = false;
        const uint port = colon > 0 ? value.mid(colon + 1).toUInt(&ok) : 0;
        if (!ok || port == 0 || port > 65535)
            return fail(QStringLiteral("--chat-server: not HOST:PORT: ") + value);
        out->append({ChatServerSettings::HostKey, value.left(colon)});
        out->append({ChatServerSettings::PortKey, port});
    }
    if (parser.isSet(m_domain)) {
        const QString domain = parser.value(m_domain);
        // An empty domain, or one containing '@' or '/', is refused.
        if (domain.isEmpty() || domain.contains(u'@') || domain.contains(u'/'))
            return fail(QStringLiteral("--chat-domain: not a domain: ") + domain);
        out->append({ChatServerSettings::DomainKey, domain});
    }
    if (parser.isSet(m_upload)) {
        const QString value = parser.value(m_upload);
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
            return fail(QStringLiteral("--chat-upload: not an http(s) URL: ") + value);
        // Past the scheme check, ChatServerSettings decides whether this URL may be used. When it
        // refuses, the message says plain http is only allowed on this machine.
        if (!ChatServerSettings::isAcceptableUploadUrl(url))
            return fail(QStringLiteral("--chat-upload: plain http only on this machine: ") + value);
        out->append({ChatServerSettings::UploadUrlKey, value});
    }
    return true;
}
