// zhitu-demo-signin: signs a learner in against the demo server the way the app does (the
// password sign-in of XUserManager, then its after-sign-in step), writing into the app's stores
// below --data-dir, and exits. With --location it also answers the position question, so the
// demo's screens open without it. It gives the demo's Weibo and QQ an app secret too. The app
// started afterwards on the same folder restores the learner from "LoginUser". The password is
// read from the first line of standard input, so it never shows in the process list. It holds
// the data folder's instance lock while it runs, so it refuses to run beside the app.
#include "platform/app/instancelock.h"
#include "platform/core/appdirs.h"
#include "platform/core/notificationcenter.h"
#include "platform/core/qttranslations.h"
#include "platform/services/locationsource.h"
#include "shell/user/xusermanager.h"
#include "storeoptions.h"
#include "wiring.h"

#include "api/model/xuser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// The whole sign-in, level query and study history against a local server take well under this.
constexpr auto kGiveUpAfter = 20s;

void fail(const QString &text)
{
    std::fprintf(stderr, "zhitu-demo-signin: %s\n", qPrintable(text));
    QCoreApplication::exit(1);
}

// Runs the after-sign-in step and quits once it is done and, for a learner with a bound
// internal account, the study history has answered too.
void finishSignIn(const QSharedPointer<XUser> &user)
{
    XUserManager *manager = XUserManager::sharedInstance();
    // The step asks for the study history only for a bound internal account with a login name.
    const auto internal = user->tabUserUserInfo;
    auto waiting = std::make_shared<int>(internal && !internal->login_name.isNull() ? 2 : 1);
    const auto oneDone = [waiting, user] {
        if (--*waiting > 0)
            return;
        std::printf("signed in: %s\n", qPrintable(user->login_name));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    };
    if (*waiting == 2) {
        NotificationCenter::defaultCenter()->addObserver(kUserStudyHistroyListUpdate, manager,
            [oneDone](const NotificationCenter::Notification &) { oneDone(); });
    }
    manager->login_syn_user(user, oneDone);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zhitu"));
    QtTranslations::installChinese();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Signs a learner of the demo server in, for the app started later on the same data "
        "folder. Reads the password from the first line of standard input."));
    parser.addHelpOption();
    const StoreOptions store(parser);
    const QCommandLineOption login(QStringLiteral("login"),
        QStringLiteral("The learner's login name."), QStringLiteral("NAME"));
    parser.addOption(login);
    const QCommandLineOption location(QStringLiteral("location"),
        QStringLiteral("Answer the position question beforehand: allow or deny."),
        QStringLiteral("ANSWER"));
    parser.addOption(location);
    parser.process(app);

    QString error;
    StoreSettings settings;
    if (!store.prepare(parser, &settings, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (store.dataDir(parser).isEmpty() || parser.value(login).isEmpty()) {
        std::fprintf(stderr, "zhitu-demo-signin: --data-dir and --login are required\n");
        return 2;
    }
    // Holds the data folder as the app does, for as long as this runs: an app running on the
    // folder would write over the stores written here, and the app started afterwards finds the
    // lock free (or, after a kill, left by a process that no longer runs).
    InstanceLock folder;
    if (folder.tryTake() == InstanceLock::HeldElsewhere) {
        std::fprintf(
            stderr, "zhitu-demo-signin: the app runs on this data folder; quit it first\n");
        return 2;
    }
    StoreOptions::write(settings);
    if (parser.isSet(location)) {
        const QString answer = parser.value(location);
        if (answer != u"allow" && answer != u"deny") {
            std::fprintf(stderr, "zhitu-demo-signin: --location takes allow or deny\n");
            return 2;
        }
        QtLocationSource::storeAnswer(answer == u"allow");
    }
    // The demo server's Weibo and QQ take any app secret; the shipped ones are placeholders,
    // with which the app offers no outside sign-in.
    {
        const auto settings = AppDirs::settings();
        settings->setValue(QStringLiteral("services/weiboAppSecret"), QStringLiteral("demo"));
        settings->setValue(QStringLiteral("services/qqAppKey"), QStringLiteral("demo"));
    }
    QTextStream in(stdin);
    const QString password = in.readLine();

    // The layers are wired as in the app: a sign-in drops the stored chat identity.
    wireLayers();

    QTimer::singleShot(kGiveUpAfter, &app, [] { fail(QStringLiteral("no answer in time")); });
    XUserManager::sharedInstance()->login(QStringLiteral("email"), parser.value(login), password,
        {}, &app, [](const QSharedPointer<XUser> &user, const QString &errorText) {
            if (!user || !errorText.isNull()) {
                fail(errorText.isEmpty() ? QStringLiteral("sign-in failed") : errorText);
                return;
            }
            finishSignIn(user);
        });
    return app.exec();
}
