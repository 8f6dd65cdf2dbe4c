// zhitu-demo-server: answers the app's servers on 127.0.0.1 from the sample data, keeping what
// the app posts in memory for the run. Prints its URLs on stdout, one per line, so that scripts
// can hand them to the app.
#include "demoserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zhitu-demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("知途 demo server on 127.0.0.1"));
    parser.addHelpOption();
    // The default "0" goes to DemoServer::start unchanged; the address actually used is printed
    // from urls(), not from this option.
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Listen on PORT (0: a free port)."), QStringLiteral("PORT"),
        QStringLiteral("0"));
    // The default data folder is the ZHITU_DEMO_DATA_DIR macro, so the build must define it or
    // this line does not compile.
    const QCommandLineOption root(QStringLiteral("root"),
        QStringLiteral("Read the sample data from DIR."), QStringLiteral("DIR"),
        QStringLiteral(ZHITU_DEMO_DATA_DIR));
    const QCommandLineOption chatAccount(QStringLiteral("chat-account"),
        QStringLiteral("Print the chat account (name and password) that LOGIN is given, and quit."),
        QStringLiteral("LOGIN"));
    parser.addOption(port);
    parser.addOption(root);
    parser.addOption(chatAccount);
    parser.process(app);
    // This mode needs neither a port nor the data folder. It runs the same derivation syncConfig
    // uses, so a script can sign in to chat as that learner.
    if (parser.isSet(chatAccount)) {
        const auto [name, pass] = StartupApi::chatAccount(parser.value(chatAccount));
        std::printf("%s %s\n", qPrintable(name), qPrintable(pass));
        return 0;
    }

    // toUInt fails on text such as "abc" or "-1", and 70000 parses but exceeds 65535. Both end
    // with exit status 2, kept apart from status 1, which means the server could not start.
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        std::fprintf(stderr, "invalid port: %s\n", qPrintable(parser.value(port)));
        return 2;
    }

    DemoServer server;
    QString error;
    // The cast to quint16 loses nothing only because the range was checked above.
    if (!server.start(parser.value(root), quint16(portNumber), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // After the first line, each line is a flag and its value, so a script can split it and pass
    // the pair to the app. stdout is flushed before the event loop starts, because a pipe would
    // otherwise hold the lines while the server runs.
    const DemoUrls &urls = server.urls();
    std::printf("listening on %s\n", qPrintable(urls.origin));
    std::printf("--main-server %s\n", qPrintable(urls.mainServer()));
    std::printf("--old-server %s\n", qPrintable(urls.oldServer()));
    std::printf("--resource-server %s\n", qPrintable(urls.resourceServer()));
    std::printf("--resource-server2 %s\n", qPrintable(urls.resourceServer2()));
    std::printf("--site %s\n", qPrintable(urls.site()));
    std::printf("--payment-service %s\n", qPrintable(urls.paymentService()));
    // Each provider's endpoints at the paths of its published protocol.
    const QString weibo = urls.origin + QStringLiteral("/oauth/weibo/");
    // These Weibo and QQ paths must match the steps OAuthProvider::answer dispatches on after the
    // "/oauth/" prefix.
    std::printf("--weibo-authorize-url %soauth2/authorize\n", qPrintable(weibo));
    std::printf("--weibo-token-url %soauth2/access_token\n", qPrintable(weibo));
    std::printf("--weibo-profile-url %s2/users/show.json\n", qPrintable(weibo));
    const QString qq = urls.origin + QStringLiteral("/oauth/qq/");
    std::printf("--qq-authorize-url %soauth2.0/authorize\n", qPrintable(qq));
    std::printf("--qq-token-url %soauth2.0/token\n", qPrintable(qq));
    std::printf("--qq-openid-url %soauth2.0/me\n", qPrintable(qq));
    std::printf("--qq-profile-url %suser/get_user_info\n", qPrintable(qq));
    std::printf("--chat-upload %s\n", qPrintable(urls.chatUploads()));
    std::fflush(stdout);
    // exec() returns only when the event loop quits, and its result becomes the exit status.
    return app.exec();
}
