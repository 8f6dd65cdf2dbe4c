/*
 * Registers the data-folder option, the chat options and one URL option per kServerOptions entry.
 * After parsing, prepare() checks the given URLs and collects them, together with the chat
 * settings, as key/value pairs for the user defaults. m_servers holds the options in the table's
 * order, so index i in prepare() matches kServerOptions[i]. Apart from setting the data root,
 * prepare() only checks and collects. write() stores the pairs later, once this launch is the
 * folder's instance.
 */
#include "storeoptions.h"

#include "platform/core/appdirs.h"
#include "platform/services/paymentclient.h"

#include <QCommandLineParser>
#include <QSettings>
#include <QUrl>

#include <array>

namespace {
struct ServerOption
{
    const char *name;
    const char *settingKey;
    const char *help;
};

constexpr std::array kServerOptions {
    ServerOption {
        "main-server", "servers/main", "Base URL of the main API server (with its /api/ path)."},
    ServerOption {
        "old-server", "servers/old", "Base URL of the older API server (with its /api/ path)."},
    ServerOption {"resource-server", "servers/resource", "Root of the first resource server."},
    ServerOption {"resource-server2", "servers/resource2", "Root of the second resource server."},
    ServerOption {"site", "servers/site", "Root of the share landing pages and the product site."},
    ServerOption {"payment-service", LocalPaymentClient::kServiceSetting,
        "The payment service that the app's own cashier pays through."},
    ServerOption {"weibo-authorize-url", "services/weiboAuthorizeUrl", "Weibo's sign-in page."},
    ServerOption {"weibo-token-url", "services/weiboTokenUrl", "Weibo's token address."},
    ServerOption {"weibo-profile-url", "services/weiboProfileUrl", "Weibo's account profile."},
    ServerOption {"qq-authorize-url", "services/qqAuthorizeUrl", "QQ's sign-in page."},
    ServerOption {"qq-token-url", "services/qqTokenUrl", "QQ's token address."},
    ServerOption {"qq-openid-url", "services/qqOpenIdUrl", "QQ's open id address."},
    ServerOption {"qq-profile-url", "services/qqProfileUrl", "QQ's account profile."},
};
} // namespace

StoreOptions::StoreOptions(QCommandLineParser &parser)
    : m_dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Keep settings, caches and downloads under DIR."), QStringLiteral("DIR"))
    , m_chat(parser)
{
    parser.addOption(m_dataDir);
    for (const ServerOption &o : kServerOptions) {
        m_servers.emplace_back(
            QString::fromLatin1(o.name), QString::fromLatin1(o.help), QStringLiteral("URL"));
        parser.addOption(m_servers.back());
    }
}

QString StoreOptions::dataDir(const QCommandLineParser &parser) const
{
    return parser.value(m_dataDir);
}

bool StoreOptions::prepare(
    const QCommandLineParser &parser, StoreSettings *toWrite, QString *error) const
{
    StoreSettings settings;
    for (std::size_t i = 0; i < kServerOptions.size(); ++i) {
        if (!parser.isSet(m_servers[i]))
            continue;
        QString url = parser.value(m_servers[i]);
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || (parsed.scheme() != u"http" && parsed.scheme() != u"https")) {
            if (error) {
                *error = QStringLiteral("--%1: not an http(s) URL: %2")
                             .arg(QString::fromLatin1(kServerOptions[i].name), url);
            }
            return false;
        }
        while (url.endsWith(u'/'))
            url.chop(1);
        settings.append({QString::fromLatin1(kServerOptions[i].settingKey), url});
    }

    QList<std::pair<QString, QVariant>> chat;
    // The chat's error text is handed up unchanged. A chat failure likewise leaves `toWrite`
    // untouched.
    if (!m_chat.settings(parser, &chat, error))
        return false;
    settings.append(chat);

    // The data root is set only once every option has been accepted, so a refused command line
    // leaves it as it was.
    if (const QString dir = dataDir(parser); !dir.isEmpty())
        AppDirs::setRoot(dir);
    if (toWrite)
        *toWrite = std::move(settings);
    return true;
}

void StoreOptions::write(const StoreSettings &settings)
{
    // An empty list never opens the settings at all.
    if (settings.isEmpty())
        return;
    // Values are compared as text, so a stored port 5222 and a given port 5222 count as the same
    // value.
    const auto stored = AppDirs::settings();
    for (const auto &[key, value] : settings) {
        // A value already stored is not written again: every write rewrites and syncs the file.
        if (stored->value(key).toString() != value.toString())
            stored->setValue(key, value);
    }
}
