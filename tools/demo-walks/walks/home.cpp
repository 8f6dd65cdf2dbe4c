// The home page: the sample learner's continue-learning strip; then, signed out, the sliding
// banner of recommendations, the discovery screen and the reading service's page, reached
// through its signed sign-on link.
#include "api/model/xuser.h"
#include "api/serverroots.h"
#include "chat/communication/qdcommunication.h"
#include "learning/home/banner/autoslidescrollview.h"
#include "learning/home/qdstartupsync.h"
#include "platform/core/appdirs.h"
#include "platform/ui/alertview.h"
#include "platform/ui/viewcontroller.h"
#include "shell/user/xusermanager.h"
#include "walk.h"
#include "walkregistry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Web content paints a moment after its page has loaded; pictures arrive a moment after a page
// shows.
constexpr auto kPaint = 1500ms;

// Signs the learner out for the guest's part of the walk and back in afterwards, so the walks
// after this one find the learner as they expect.
class SignedOutWhileAlive final
{
public:
    SignedOutWhileAlive()
        : m_user(XUserManager::sharedInstance()->user())
    {
        XUserManager::sharedInstance()->logout();
    }
    ~SignedOutWhileAlive()
    {
        if (!m_user)
            return;
        // As a sign-in does: the guest's chat identity goes, and the next start-up
        // synchronisation brings the learner's own.
        QDCommunication::shareInatance()->removeChatID();
        XUserManager::sharedInstance()->setUser(m_user);
    }
    SignedOutWhileAlive(const SignedOutWhileAlive &) = delete;
    SignedOutWhileAlive &operator=(const SignedOutWhileAlive &) = delete;

private:
    QSharedPointer<XUser> m_user;
};

// Runs `change` (a sign-out), which makes the home page synchronise again, and waits for that
// synchronisation; the update prompt it brings is answered "下次提醒", so that it covers none of
// the pictures after it.
void resyncing(Walk &walk, ViewController *home, const std::function<void()> &change)
{
    auto *sync = home->findChild<QDStartupSync *>();
    if (!sync)
        walk.fail(u"the home page has no synchronisation"_s);
    bool answered = false;
    const auto done = [&answered] { answered = true; };
    const QMetaObject::Connection processed
        = QObject::connect(sync, &QDStartupSync::replyProcessed, done);
    const QMetaObject::Connection failed
        = QObject::connect(sync, &QDStartupSync::replyFailed, done);
    change();
    walk.waitUntil(u"the synchronisation after the change"_s, [&answered] { return answered; });
    QObject::disconnect(processed);
    QObject::disconnect(failed);
    walk.settle();
    if (AlertView::current())
        walk.tapButton(u"下次提醒"_s);
    walk.waitUntil(u"the update prompt gone"_s, [] { return !AlertView::current(); });
}

// Waits until `screen` shows a label reading `text` (a tile that the synchronisation brings).
void waitForText(Walk &walk, ViewController *screen, const QString &text)
{
    walk.waitUntil(u"“"_s + text + u"” on the screen"_s, [&] {
        const auto labels = screen->findChildren<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(),
            [&](const QLabel *label) { return label->isVisible() && label->text() == text; });
    });
}

// Points the reading service at the demo site's sign-on page, with the demo's signing text.
void useDemoReadingService(Walk &walk)
{
    QFile file(QStringLiteral(ZHITU_DEMO_DATA_DIR "/reading.json"));
    if (!file.open(QIODevice::ReadOnly))
        walk.fail(u"the demo's reading.json cannot be read"_s);
    const QString signText
        = QJsonDocument::fromJson(file.readAll()).object().value(u"signText"_s).toString();
    QString site = ServerRoots::value(u"site"_s, QString());
    if (site.isEmpty())
        walk.fail(u"no --site given"_s);
    const QString landing
        = QString::fromLatin1(QUrl::toPercentEncoding(site + u"reading"_s).toLower());
    while (site.endsWith(u'/'))
        site.chop(1);
    QSettings settings(AppDirs::settingsFile(), QSettings::IniFormat);
    settings.setValue(u"services/readingSignText"_s, signText);
    settings.setValue(u"services/readingServiceRoot"_s, site);
    settings.setValue(u"services/readingLandingUrl"_s, landing);
}

void walkHome(Walk &walk)
{
    ViewController *home = walk.open(u"QDIndexViewController"_s);
    walk.waitLoaded(home);
    if (AlertView::current())
        walk.tapButton(u"下次提醒"_s);
    walk.waitUntil(u"the continue-learning strip"_s, [&] {
        QWidget *strip = home->findChild<QWidget *>(u"continueLearningStrip"_s);
        return strip && strip->isVisible();
    });
    walk.settle(kPaint);
    walk.snap(u"continue-learning"_s);

    std::optional<SignedOutWhileAlive> guest;
    resyncing(walk, home, [&guest] { guest.emplace(); });
    auto *banner = home->findChild<AutoSlideScrollView *>(u"banner"_s);
    if (!banner)
        walk.fail(u"the home page has no banner"_s);
    walk.waitUntil(u"the banner's recommendations"_s,
        [&] { return banner->isVisible() && banner->totalPageCount() >= 2; });
    walk.settle(kPaint);
    walk.snap(u"banner"_s);
    walk.waitUntil(
        u"the banner's next page"_s, [&] { return banner->currentPageIndex() == 1; }, 10s);
    walk.settle(800ms);
    walk.snap(u"banner-slid"_s);

    waitForText(walk, home, u"发现"_s);
    walk.tap(u"发现"_s);
    ViewController *discovery = walk.waitForScreen(u"QDDiscoveryViewController"_s);
    walk.waitLoaded(discovery);
    walk.settle(kPaint);
    walk.snap(u"discovery"_s);

    useDemoReadingService(walk);
    ViewController *again = walk.open(u"QDIndexViewController"_s);
    walk.waitLoaded(again);
    waitForText(walk, again, u"数字阅读"_s);
    walk.tap(u"数字阅读"_s);
    ViewController *reading = walk.waitForScreen(u"QDWebViewController"_s);
    walk.waitLoaded(reading, 30s);
    walk.settle(kPaint);
    walk.snap(u"reading"_s);
}

} // namespace

ZHITU_DEMO_WALK("home", walkHome)
