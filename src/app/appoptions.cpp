#include "appoptions.h"

#include "platform/core/appdirs.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>

#include <array>
#include <cstdio>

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
};
} // namespace

AppOptions parseAppOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("知途 — online professional training"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Keep settings, caches and downloads under DIR."), QStringLiteral("DIR"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Save a PNG of the window once the first screen has loaded, then quit."),
        QStringLiteral("FILE"));
    const QCommandLineOption screen(QStringLiteral("screen"),
        QStringLiteral("Open the screen registered as NAME."), QStringLiteral("NAME"));
    parser.addOption(dataDir);
    parser.addOption(screenshot);
    parser.addOption(screen);
    parser.addPositionalArgument(QStringLiteral("url"),
        QStringLiteral("A link to open (qdweb://...)."), QStringLiteral("[url]"));
    std::vector<QCommandLineOption> servers;
    for (const ServerOption &o : kServerOptions) {
        servers.emplace_back(
            QString::fromLatin1(o.name), QString::fromLatin1(o.help), QStringLiteral("URL"));
        parser.addOption(servers.back());
    }
    parser.process(arguments);

    AppOptions options;
    options.dataDir = parser.value(dataDir);
    options.screenshot = parser.value(screenshot);
    options.screen = parser.value(screen);
    options.positionalArguments = parser.positionalArguments();
    if (!options.dataDir.isEmpty())
        AppDirs::setRoot(options.dataDir);

    auto settings = AppDirs::settings();
    for (std::size_t i = 0; i < kServerOptions.size(); ++i) {
        if (!parser.isSet(servers[i]))
            continue;
        QString url = parser.value(servers[i]);
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || (parsed.scheme() != u"http" && parsed.scheme() != u"https")) {
            std::fprintf(
                stderr, "--%s: not an http(s) URL: %s\n", kServerOptions[i].name, qPrintable(url));
            std::exit(2);
        }
        while (url.endsWith(u'/'))
            url.chop(1);
        settings->setValue(QString::fromLatin1(kServerOptions[i].settingKey), url);
    }
    return options;
}
