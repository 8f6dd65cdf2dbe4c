#include "api/hooks.h"
#include "api/model/course.h"
#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/notificationcenter.h"
#include "platform/services/oauth/snssignin.h"
#include "platform/storage/diskcache.h"
#include "platform/storage/storeretry.h"
#include "shell/shellhooks.h"
#include "shell/user/userhooks.h"
#include "shell/user/xusermanager.h"
#include "support/fulldisk.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kPassword = u"123456"_s;
const QString kMd5OfPassword = u"e10adc3949ba59abbe56e057f20f883e"_s;
const QString kOutsideToken = u"WB-ACCESS-7f3a9c"_s;

const QByteArray kAccount
    = R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","nick_name":"小张","bind_user":{"id":"8","login_name":"train08"}}})";
const QByteArray kLevel
    = R"({"ret":0,"json":{"FUserId":"7","FLevel":3,"FLevelName":"学霸","FValue":120}})";

// Every log line of the run, so a test can show that no secret was ever written out.
QStringList &logLines()
{
    static QStringList lines;
    return lines;
}
QtMessageHandler g_previousHandler = nullptr;
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    logLines().append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// What the manager's upward hooks and notifications did, in order.
struct Recorder
{
    QObject context;
    QStringList events;

    Recorder()
    {
        for (const QString &name :
            {kDidLoginNotif, kDidLogoutNotif, kUserDidUpdateNotify, kUserStudyHistroyListUpdate}) {
            NotificationCenter::defaultCenter()->addObserver(
                name, &context, [this](const NotificationCenter::Notification &n) {
                    QVERIFY(n.object == nullptr);
                    events.append(n.name);
                });
        }
        ShellHooks::current().removeChatID = [this] { events.append(u"removeChatID"_s); };
        ShellHooks::current().reloadWhenUserLogin = [this] { events.append(u"reload"_s); };
    }
    qsizetype count(const QString &event) const { return events.count(event); }
};

} // namespace

class TestXUserManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(recordMessage); }

    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        useTestServer();
        m_server->setJson(u"/api/query_user_value"_s, kLevel);
        m_server->setJson(
            u"/api/study_history"_s, R"({"ret":0,"course_list":[{"id":"c1","name":"安全生产"}]})");
        // The requests name the signed-in account through the api layer, as the app wires it.
        fillUserHooks(ApiHooks::current());
    }

    void cleanup()
    {
        XUserManager::resetShared();
        SnsSignIn::setShared(nullptr);
        ShellHooks::reset();
        ApiHooks::reset();
        Clock::setReal();
        m_server.reset();
        m_data.reset();
        // No password, digest or access token ever reaches the log.
        for (const QString &line : std::as_const(logLines())) {
            QVERIFY2(!line.contains(kPassword) && !line.contains(kMd5OfPassword)
                    && !line.contains(kOutsideToken),
                qPrintable(line));
        }
        logLines().clear();
    }

    // The password travels as its MD5; the account the caller hands to the after-sign-in step
    // is held, archived under "LoginUser" and given its level.
    void passwordSignInSendsMd5AndArchivesUser()
    {
        m_server->setJson(u"/api/sign_in"_s, kAccount);
        Recorder recorder;
        XUserManager *manager = XUserManager::sharedInstance();

        QSharedPointer<XUser> answered;
        int calls = 0;
        manager->login(u"email"_s, u"zhang"_s, kPassword, {}, &recorder.context,
            [&](const QSharedPointer<XUser> &user, const QString &text) {
                ++calls;
                QVERIFY(text.isNull());
                answered = user;
            });
        QCOMPARE(recorder.events, QStringList {u"removeChatID"_s});
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        const TestServer::Request signIn = m_server->last();
        QCOMPARE(signIn.path, u"/api/sign_in"_s);
        QCOMPARE(signIn.form.value(u"password"_s), kMd5OfPassword);
        QVERIFY(!signIn.body.contains(kPassword.toUtf8()));
        QVERIFY(!manager->isLogin()); // the password sign-in alone changes nothing

        bool done = false;
        manager->login_syn_user(answered, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        QVERIFY(manager->isLogin());
        QCOMPARE(manager->user()->id, u"7"_s);
        QCOMPARE(manager->internalUser()->id, u"8"_s);
        QVERIFY(manager->hasInternalUser());
        QCOMPARE(manager->user()->level, 3);
        QCOMPARE(manager->user()->FLevelName, u"学霸"_s);
        QCOMPARE(manager->user()->FLevelValue, 120);

        const QByteArray archive = AppDirs::settings()->value(u"LoginUser"_s).toByteArray();
        const auto restored = ATCModel::unArchiverWithData<XUser>(archive);
        QVERIFY(restored);
        QCOMPARE(restored->id, u"7"_s);
        QCOMPARE(restored->level, 3);
        QCOMPARE(restored->tabUserUserInfo->login_name, u"train08"_s);

        QFile settingsFile(AppDirs::settingsFile());
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        const QByteArray raw = settingsFile.readAll();
        QVERIFY(!raw.contains(kPassword.toUtf8()));
        QVERIFY(!raw.contains(kMd5OfPassword.toUtf8()));

        // The next launch finds the same learner.
        XUserManager::resetShared();
        QVERIFY(XUserManager::sharedInstance()->isLogin());
        QCOMPARE(XUserManager::sharedInstance()->user()->FLevelName, u"学霸"_s);
    }

    // Only "email" is a password sign-in; any other type sends nothing and still drops the
    // chat identity, but the caller hears back once with an error instead of waiting for ever.
    void otherLoginTypeSendsNothing()
    {
        Recorder recorder;
        int calls = 0;
        QString error;
        XUserManager::sharedInstance()->login(u"mobile"_s, u"zhang"_s, kPassword, {},
            &recorder.context, [&](const QSharedPointer<XUser> &user, const QString &text) {
                ++calls;
                error = text;
                QVERIFY(!user);
            });
        QCOMPARE(calls, 0); // never synchronously
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(calls, 1);
        QCOMPARE(error, u"未知错误"_s);
        QCOMPARE(m_server->count(), 0);
        QCOMPARE(recorder.events, QStringList {u"removeChatID"_s});
    }

    // Every sign-in posts "kDidLoginNotif" exactly once, also when the level query fails, and
    // before the caller's completion runs.
    void loginNotificationOnce_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<bool>("levelFails");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("history");
        QTest::addColumn<QString>("text"); // what the caller is told
        const QStringList normal {u"reload"_s, u"kDidLoginNotif"_s, u"done"_s};
        QTest::newRow("password") << u"password"_s << false << kAccount << normal << 1 << QString();
        QTest::newRow("password, level fails")
            << u"password"_s << true << kAccount << normal << 1 << QString();
        QTest::newRow("weibo") << u"weibo"_s << false << kAccount << normal << 1 << QString();
        QTest::newRow("weibo, level fails")
            << u"weibo"_s << true << kAccount << normal << 1 << QString();
        // A signed-up account has no internal account yet, hence no history.
        QTest::newRow("e-mail sign-up")
            << u"signup"_s << false << kAccount << normal << 0 << QString();
        QTest::newRow("binding") << u"bind"_s << false << kAccount << normal << 1 << QString();
        // Without a login name no query is sent: the notification comes before the reload.
        QTest::newRow("no login name")
            << u"weibo"_s << false << QByteArray(R"({"ret":0,"user_info":{"id":"9"}})")
            << QStringList {u"kDidLoginNotif"_s, u"done"_s, u"reload"_s} << 0 << QString();
        QTest::newRow("refused") << u"weibo"_s << false
                                 << QByteArray(R"({"ret":1,"msg":"账号不存在"})")
                                 << QStringList {u"done"_s} << 0 << u"账号不存在"_s;
        // A success that names no account signs nobody in and says so.
        const QByteArray noAccount = R"({"ret":0})";
        for (const QString &flow : {u"password"_s, u"weibo"_s, u"signup"_s, u"bind"_s}) {
            QTest::addRow("%s accepted without an account", qPrintable(flow))
                << flow << false << noAccount << QStringList {u"done"_s} << 0 << u"未知错误"_s;
        }
    }
    void loginNotificationOnce()
    {
        QFETCH(QString, flow);
        QFETCH(bool, levelFails);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, expected);
        QFETCH(int, history);
        QFETCH(QString, text);
        if (levelFails)
            m_server->setJson(u"/api/query_user_value"_s, "{}", 500);
        for (const QString &path :
            {u"/api/sign_in"_s, u"/api/oauth_signin"_s, u"/api/sign_up"_s, u"/api/bind_oauth"_s})
            m_server->setJson(path, reply);

        Recorder recorder;
        XUserManager *manager = XUserManager::sharedInstance();
        QString told = u"(not called)"_s;
        auto done = [&](const QSharedPointer<XUser> &, const QString &t) {
            told = t;
            recorder.events.append(u"done"_s);
        };
        auto opDone = [&](SXNetOperation *, const QSharedPointer<XUser> &, const QString &t) {
            told = t;
            recorder.events.append(u"done"_s);
        };
        if (flow == u"password") {
            manager->login(u"email"_s, u"zhang"_s, kPassword, {}, &recorder.context,
                [&](const QSharedPointer<XUser> &user, const QString &t) {
                    told = t;
                    manager->login_syn_user(user, [&] { recorder.events.append(u"done"_s); });
                });
        } else if (flow == u"weibo") {
            manager->loginByThirdParty(u"wb42"_s, u"微博名"_s, kOutsideToken,
                QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), QTimeZone::utc()), u"sina"_s,
                &recorder.context, done);
        } else if (flow == u"signup") {
            manager->signupWithEmail(u"a@b.cn"_s, u"小张"_s, kPassword, &recorder.context, done);
        } else {
            manager->AccentBindingloginName(QString(), u"true"_s, QString(), u"wb42"_s, u"微博名"_s,
                u"sina"_s, kOutsideToken, u"3600"_s, &recorder.context, opDone);
        }
        QTRY_VERIFY_WITH_TIMEOUT(recorder.events.contains(u"done"_s), TestWaits::kTryMs);
        QTest::qWait(50); // anything posted late would show now
        // The history answer races the level answer; its count is checked on its own.
        QTRY_COMPARE_WITH_TIMEOUT(
            recorder.count(kUserStudyHistroyListUpdate), history, TestWaits::kTryMs);
        recorder.events.removeAll(u"removeChatID"_s);
        recorder.events.removeAll(kUserStudyHistroyListUpdate);
        QCOMPARE(recorder.events, expected);
        QCOMPARE(recorder.count(kDidLoginNotif), expected.count(kDidLoginNotif));
        QCOMPARE(told, text);
        QCOMPARE(told.isNull(), text.isNull());
        QCOMPARE(manager->isLogin(), text.isNull());

        if (flow == u"weibo") {
            const auto &request = m_server->requests().first();
            QCOMPARE(request.form.value(u"expires_in"_s), u"2027-01-02 03:04:05 +0000"_s);
            QCOMPARE(request.form.value(u"oauth_type"_s), u"sina"_s);
        }
    }

    // A caller that went away is not called, but the sign-in still takes effect.
    void goneCallerIsDropped()
    {
        m_server->setJson(u"/api/oauth_signin"_s, kAccount);
        Recorder recorder;
        bool called = false;
        {
            QObject screen;
            XUserManager::sharedInstance()->loginByThirdParty(u"wb42"_s, u"名"_s, kOutsideToken,
                QDateTime(), u"sina"_s, &screen,
                [&](const auto &, const auto &) { called = true; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(recorder.count(kDidLoginNotif), 1, TestWaits::kTryMs);
        QVERIFY(!called);
        QVERIFY(XUserManager::sharedInstance()->isLogin());
    }

    // An outside account's token never lands in the user defaults file with the account.
    void outsideTokenNotArchived()
    {
        m_server->setJson(u"/api/oauth_signin"_s,
            R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","oauth_list":[{"oauth_type":"sina","oauth_id":"wb42","access_token":"WB-ACCESS-7f3a9c"}]}})");
        Recorder recorder;
        XUserManager::sharedInstance()->loginByThirdParty(
            u"wb42"_s, u"名"_s, kOutsideToken, QDateTime(), u"sina"_s, nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.count(kDidLoginNotif), 1, TestWaits::kTryMs);
        QCOMPARE(m_server->requests().first().form.value(u"access_token"_s), kOutsideToken);

        QFile settingsFile(AppDirs::settingsFile());
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        QVERIFY(!settingsFile.readAll().contains(kOutsideToken.toUtf8()));
        const auto restored = ATCModel::unArchiverWithData<XUser>(
            AppDirs::settings()->value(u"LoginUser"_s).toByteArray());
        QVERIFY(restored);
        QCOMPARE(restored->oauth_list.first()[u"oauth_id"_s].toString(), u"wb42"_s);
        QVERIFY(!restored->oauth_list.first().toObject().contains(u"access_token"_s));
    }

    // Whatever "LoginUser" holds at launch, the start-up goes on; only a whole account with an
    // id signs anybody in.
    void restoreSurvivesBadArchive_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("signedIn");
        XUser good;
        good.id = u"7"_s;
        XUser noId;
        noId.login_name = u"zhang"_s;
        QDCourse course;
        course.id = u"7"_s;
        QByteArray truncated = good.archiverToData();
        truncated.chop(truncated.size() / 2);

        QTest::newRow("whole account") << QVariant(good.archiverToData()) << true;
        QTest::newRow("garbage bytes") << QVariant(QByteArray("\xff\x00\x13garbage", 10)) << false;
        QTest::newRow("truncated archive") << QVariant(truncated) << false;
        QTest::newRow("empty") << QVariant(QByteArray()) << false;
        QTest::newRow("plain text") << QVariant(u"not an archive"_s) << false;
        QTest::newRow("account without id") << QVariant(noId.archiverToData()) << false;
        QTest::newRow("another model") << QVariant(course.archiverToData()) << false;
    }
    void restoreSurvivesBadArchive()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, signedIn);
        AppDirs::settings()->setValue(u"LoginUser"_s, stored);

        XUserManager *manager = XUserManager::sharedInstance();
        QCOMPARE(manager->isLogin(), signedIn);
        QCOMPARE(manager->user().isNull(), !signedIn);
        QVERIFY(!manager->hasInternalUser());
        manager->logout(); // harmless either way
        QVERIFY(!manager->isLogin());
    }

    // Sign-out drops the chat identity, the caches and "LoginUser", and says so once; with
    // nobody signed in it does nothing.
    void logoutClearsAndNotifies()
    {
        m_server->setJson(u"/api/oauth_signin"_s, kAccount);
        Recorder recorder;
        XUserManager *manager = XUserManager::sharedInstance();
        signInByWeibo(recorder);
        QCOMPARE(manager->studyHistory().size(), 1); // fetched for the bound internal account
        manager->Like(4, u"12"_s);
        manager->mark(0, u"9"_s);

        // The outside sign-in client forgets its accounts and the provider's session.
        struct ForgettingSignIn final : SnsSignIn
        {
            int forgets = 0;
            void login(const QString &, QWidget *, Done) override { }
            std::optional<SnsAccount> account(const QString &) const override { return {}; }
            void forget() override { ++forgets; }
        };
        auto signIn = std::make_unique<ForgettingSignIn>();
        ForgettingSignIn *forgetting = signIn.get();
        SnsSignIn::setShared(std::move(signIn));
        manager->logout();
        QCOMPARE(forgetting->forgets, 1);
        QCOMPARE(recorder.events, (QStringList {u"removeChatID"_s, u"kDidLogoutNotif"_s}));
        QVERIFY(!manager->isLogin());
        QVERIFY(manager->user().isNull());
        QVERIFY(!manager->isLike(4, u"12"_s));
        QVERIFY(!manager->isMark(0, u"9"_s));
        QVERIFY(manager->studyHistory().isEmpty());
        QVERIFY(!AppDirs::settings()->contains(u"LoginUser"_s));
        for (const QString &key : {u"kPraiseListKey"_s, u"kMarkListKey"_s, u"kStudyHistory"_s})
            QVERIFY2(!DiskCache::shared().contains(key), qPrintable(key));

        recorder.events.clear();
        manager->logout();
        QVERIFY(recorder.events.isEmpty());

        // The next sign-in starts from level 0 again until its level reply arrives.
        m_server->setJson(u"/api/query_user_value"_s, "{}", 500);
        manager->loginByThirdParty(
            u"wb42"_s, u"名"_s, kOutsideToken, QDateTime(), u"sina"_s, nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.count(kDidLoginNotif), 1, TestWaits::kTryMs);
        QCOMPARE(manager->user()->level, 0);
    }

    // Keys are "<type>@<id>", marks always with type 0, kept in the disk cache for a day and
    // reached by the api layer through its hooks.
    void likesAndMarks()
    {
        XUserManager *manager = XUserManager::sharedInstance();
        manager->Like(4, u"12"_s);
        manager->Like(4, u"12"_s);
        manager->Like(0, u"12"_s);
        manager->Like(3, QString());
        QCOMPARE(manager->likeList(), (QStringList {u"4@12"_s, u"0@12"_s}));
        QCOMPARE(DiskCacheHelper::jsonForKey(u"kPraiseListKey"_s),
            QJsonValue(QJsonArray {u"4@12"_s, u"0@12"_s}));
        QVERIFY(manager->isLike(4, u"12"_s));
        QVERIFY(!manager->isLike(3, u"12"_s));

        manager->mark(3, u"9"_s); // a mark is always of type 0
        QCOMPARE(manager->markList(), QStringList {u"0@9"_s});
        QVERIFY(manager->isMark(0, u"9"_s));
        QVERIFY(manager->isMark(3, u"9"_s));
        manager->mark(0, QString());
        QCOMPARE(manager->markList().size(), 1);

        // The lists come back at the next launch, but not once a day has passed.
        Clock::setManual(Clock::now());
        manager->mark(0, u"10"_s);
        XUserManager::resetShared();
        QCOMPARE(XUserManager::sharedInstance()->markList(), (QStringList {u"0@9"_s, u"0@10"_s}));
        XUserManager::sharedInstance()->unMark(4, u"9"_s);
        QCOMPARE(
            DiskCacheHelper::jsonForKey(u"kMarkListKey"_s), QJsonValue(QJsonArray {u"0@10"_s}));
        Clock::advance(86'401s);
        XUserManager::resetShared();
        QVERIFY(XUserManager::sharedInstance()->markList().isEmpty());
        QVERIFY(XUserManager::sharedInstance()->likeList().isEmpty());
    }

    // A launch on a full disk cannot read the likes and marks. What the learner follows or
    // likes then, or after the disk is freed, joins what the store kept: nothing kept is written
    // over, and everything comes back at the next launch.
    void listsAfterFullDiskStart()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        Clock::setManual(Clock::now());
        AppDirs::setRoot(disk.path() + u"/data"_s);
        XUserManager *manager = relaunch();
        manager->mark(0, u"t1"_s);
        manager->mark(0, u"t2"_s);
        manager->Like(4, u"c7"_s);

        quit();
        QVERIFY(disk.fill());
        manager = XUserManager::sharedInstance();
        QVERIFY(!DiskCache::shared().isAvailable());
        manager->mark(0, u"t3"_s);
        manager->mark(0, u"t5"_s);
        manager->unMark(0, u"t5"_s);
        QVERIFY(manager->isMark(0, u"t3"_s));
        QVERIFY(!manager->isMark(0, u"t5"_s));

        disk.free();
        Clock::advance(10s);
        // The lists are read again once the store opens.
        QVERIFY(manager->isMark(0, u"t1"_s));
        QVERIFY(manager->isLike(4, u"c7"_s));
        manager->mark(0, u"t4"_s);
        manager->Like(4, u"c8"_s);

        manager = relaunch();
        QCOMPARE(manager->markList(), (QStringList {u"0@t1"_s, u"0@t2"_s, u"0@t3"_s, u"0@t4"_s}));
        QCOMPARE(manager->likeList(), (QStringList {u"4@c7"_s, u"4@c8"_s}));
        leaveDisk();
    }

    // A change the store refuses (the disk filled while the app runs) stays as the learner made
    // it and is written once the store takes writes again: a follow, and a sign-out's removal.
    void refusedListWritesAreMadeLater()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        Clock::setManual(Clock::now());
        AppDirs::setRoot(disk.path() + u"/data"_s);
        XUserManager *manager = relaunch();
        manager->mark(0, u"t1"_s);

        QVERIFY(disk.fill());
        manager->mark(0, u"t2"_s);
        QVERIFY(manager->isMark(0, u"t2"_s));
        disk.free();
        Clock::advance(10s);
        manager->applicationDidBecomeActive();
        manager = relaunch();
        QCOMPARE(manager->markList(), (QStringList {u"0@t1"_s, u"0@t2"_s}));

        auto user = QSharedPointer<XUser>::create();
        user->id = u"7"_s;
        manager->setUser(user);
        manager->Like(4, u"c7"_s);
        QVERIFY(disk.fill());
        manager->logout();
        QVERIFY(!manager->isMark(0, u"t1"_s));
        disk.free();
        Clock::advance(10s);
        manager->applicationDidBecomeActive();
        manager = relaunch();
        QVERIFY(manager->markList().isEmpty());
        QVERIFY(manager->likeList().isEmpty());
        QVERIFY(!DiskCache::shared().contains(XUserManager::MarkListKey));
        leaveDisk();
    }

    // Changes the store refused while the disk stayed full for 20 minutes of the app's clock are
    // written once it has room, with no look at the lists, no change and no activation: right
    // after another write the store takes, or within the longest pause between tries.
    void refusedListChangesAreWrittenOnTheirOwn_data()
    {
        QTest::addColumn<bool>("anotherWrite");
        QTest::newRow("another write") << true;
        QTest::newRow("longest pause") << false;
    }
    void refusedListChangesAreWrittenOnTheirOwn()
    {
        QFETCH(bool, anotherWrite);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        Clock::setManual(Clock::now());
        AppDirs::setRoot(disk.path() + u"/data"_s);
        XUserManager *manager = relaunch();
        manager->mark(0, u"t1"_s);
        manager->Like(4, u"c7"_s);

        QVERIFY(disk.fill());
        manager->mark(0, u"t2"_s);
        manager->Like(4, u"c8"_s);
        for (int minute = 0; minute < 20; ++minute)
            Clock::advance(60s);
        disk.free();
        if (anotherWrite)
            QVERIFY(DiskCache::shared().set(u"other"_s, "1"));
        else
            Clock::advance(StoreRetry::kLongestPause);
        // Read from the store itself: the manager is not asked.
        QTRY_COMPARE_WITH_TIMEOUT(DiskCacheHelper::jsonForKey(XUserManager::MarkListKey),
            QJsonValue(QJsonArray {u"0@t1"_s, u"0@t2"_s}), TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(DiskCacheHelper::jsonForKey(XUserManager::PraiseListKey),
            QJsonValue(QJsonArray {u"4@c7"_s, u"4@c8"_s}), TestWaits::kTryMs);
        leaveDisk();
    }

    // A sign-out on a full disk leaves nothing of the learner for the next one: the study
    // history is shown to nobody else, and it leaves the disk once there is room, by its own
    // retry, or, when the app ended before that, at the first look, which finds it is somebody
    // else's.
    void signOutOnAFullDiskLeavesNoHistory_data()
    {
        QTest::addColumn<bool>("appEnded");
        QTest::newRow("same run") << false;
        QTest::newRow("app ended before the disk was freed") << true;
    }
    void signOutOnAFullDiskLeavesNoHistory()
    {
        QFETCH(bool, appEnded);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        Clock::setManual(Clock::now());
        AppDirs::setRoot(disk.path() + u"/data"_s);
        useTestServer();
        m_server->setJson(u"/api/oauth_signin"_s, kAccount);
        Recorder recorder;
        XUserManager *manager = relaunch();
        signInByWeibo(recorder);
        QCOMPARE(manager->studyHistory().size(), 1);
        QVERIFY(DiskCache::shared().contains(XUserManager::StudyHistoryKey));

        QVERIFY(disk.fill());
        manager->logout();
        QVERIFY(manager->studyHistory().isEmpty());
        if (appEnded)
            quit();
        disk.free();
        if (!appEnded) {
            // Nothing else happens: the removal is tried again on its own.
            Clock::advance(StoreRetry::kLongestPause);
            QVERIFY(!DiskCache::shared().contains(XUserManager::StudyHistoryKey));
        }

        // Another learner, whose own history cannot be fetched now.
        m_server->setJson(u"/api/oauth_signin"_s,
            R"({"ret":0,"user_info":{"id":"9","login_name":"li","bind_user":{"id":"10","login_name":"train10"}}})");
        m_server->setJson(u"/api/study_history"_s, R"({"ret":2,"msg":"忙"})");
        manager = XUserManager::sharedInstance();
        signInByWeibo(recorder);
        QCOMPARE(manager->user()->id, u"9"_s);
        QVERIFY(manager->studyHistory().isEmpty());
        QVERIFY(!DiskCache::shared().contains(XUserManager::StudyHistoryKey));
        leaveDisk();
    }

    // The level query goes to the older server with the login name and the common parameters;
    // each activation while signed in refreshes it without announcing a sign-in.
    void levelQueryParameters()
    {
        m_server->setJson(u"/api/oauth_signin"_s, kAccount);
        Recorder recorder;
        XUserManager *manager = XUserManager::sharedInstance();
        manager->applicationDidBecomeActive(); // signed out: nothing
        QTest::qWait(20);
        QCOMPARE(m_server->count(), 0);
        QVERIFY(recorder.events.isEmpty());

        signInByWeibo(recorder);

        // A reply with numbers as texts, and a reply for somebody else that changes nothing.
        m_server->setJson(u"/api/query_user_value"_s,
            R"({"ret":0,"json":{"FUserId":7,"FLevel":"4","FLevelName":5,"FValue":"300"}})");
        manager->applicationDidBecomeActive();
        QTRY_COMPARE_WITH_TIMEOUT(manager->user()->level, 4, TestWaits::kTryMs);
        QCOMPARE(manager->user()->FLevelName, u"5"_s);
        QCOMPARE(manager->user()->FLevelValue, 300);

        const TestServer::Request query = m_server->last();
        QCOMPARE(query.method, QByteArray("GET"));
        QCOMPARE(query.path, u"/api/query_user_value"_s);
        QCOMPARE(query.query.value(u"FUserName"_s), u"zhang"_s);
        for (const QString &key : {u"sx_plat"_s, u"sx_platname"_s, u"sx_appversion"_s,
                 u"sx_osversion"_s, u"sx_udid"_s, u"sx_resolution"_s, u"sx_ts"_s})
            QVERIFY2(query.query.contains(key), qPrintable(key));
        QCOMPARE(recorder.events, QStringList {u"reload"_s});

        m_server->setJson(u"/api/query_user_value"_s,
            R"({"ret":0,"json":{"FUserId":"8","FLevel":1,"FLevelName":"新手"}})");
        const int before = m_server->count();
        manager->applicationDidBecomeActive();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), before + 1, TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(manager->user()->level, 4);
        QCOMPARE(ATCModel::unArchiverWithData<XUser>(
                     AppDirs::settings()->value(u"LoginUser"_s).toByteArray())
                     ->level,
            4);
        QCOMPARE(recorder.count(kDidLoginNotif), 0);
    }

    // A field update replaces the account, keeps its level and says so; no sign-in is announced.
    void fieldUpdate()
    {
        m_server->setJson(u"/api/oauth_signin"_s, kAccount);
        Recorder recorder;
        XUserManager *manager = XUserManager::sharedInstance();
        signInByWeibo(recorder);

        m_server->setJson(u"/api/update_user"_s,
            R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","sex":"F"}})");
        bool done = false;
        manager->updateUserField(
            u"sex"_s, u"F"_s, nullptr, [&](const QSharedPointer<XUser> &user, const QString &text) {
                QVERIFY(user && text.isNull());
                done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        QCOMPARE(m_server->last().form.value(u"login_name"_s), u"zhang"_s);
        QCOMPARE(manager->user()->sex, u"F"_s);
        QCOMPARE(manager->user()->level, 3);
        QCOMPARE(recorder.events, QStringList {u"kUserDidUpdateNotify"_s});
    }

    // The study history is asked for only with a bound internal account; a failure keeps the
    // held list and still announces an update.
    void studyHistory()
    {
        m_server->setJson(
            u"/api/oauth_signin"_s, R"({"ret":0,"user_info":{"id":"9","login_name":"li"}})");
        Recorder recorder;
        XUserManager *manager = XUserManager::sharedInstance();
        manager->loginByThirdParty(
            u"wb42"_s, u"名"_s, kOutsideToken, QDateTime(), u"sina"_s, nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.count(kDidLoginNotif), 1, TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(recorder.count(kUserStudyHistroyListUpdate), 0);
        for (const auto &request : m_server->requests())
            QVERIFY(request.path != u"/api/study_history"_s);

        m_server->setJson(u"/api/oauth_signin"_s, kAccount);
        manager->loginByThirdParty(
            u"wb42"_s, u"名"_s, kOutsideToken, QDateTime(), u"sina"_s, nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(
            recorder.count(kUserStudyHistroyListUpdate), 1, TestWaits::kTryMs);
        QCOMPARE(manager->studyHistory().first()->name, u"安全生产"_s);

        m_server->setJson(u"/api/study_history"_s, R"({"ret":2,"msg":"忙"})");
        std::optional<std::optional<XUserManager::StudyHistoryList>> answer;
        manager->synStudyHistroy(nullptr, [&](const auto &list) { answer = list; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), TestWaits::kTryMs);
        QVERIFY(!answer->has_value());
        QCOMPARE(recorder.count(kUserStudyHistroyListUpdate), 2);
        XUserManager::resetShared(); // read back from the disk cache
        QCOMPARE(XUserManager::sharedInstance()->studyHistory().first()->id, u"c1"_s);
    }

private:
    // The requests of the current data folder go to the test's server.
    void useTestServer()
    {
        const auto settings = AppDirs::settings();
        settings->setValue(u"servers/main"_s, m_server->baseUrl());
        settings->setValue(u"servers/old"_s, m_server->baseUrl());
    }
    // The app ends normally, closing its store.
    static void quit()
    {
        XUserManager::resetShared();
        DiskCache::resetShared();
    }
    // The app ends and starts again on the same data folder.
    static XUserManager *relaunch()
    {
        quit();
        return XUserManager::sharedInstance();
    }
    // Closes what the test opened on its RAM disk before the disk goes.
    void leaveDisk()
    {
        quit();
        AppDirs::setRoot(m_data->path());
    }

    // A Weibo sign-in that has finished all it started (level and, with a bound internal
    // account, the study history); the recorder and the server's log start empty afterwards.
    void signInByWeibo(Recorder &recorder, bool withHistory = true)
    {
        XUserManager::sharedInstance()->loginByThirdParty(
            u"wb42"_s, u"名"_s, kOutsideToken, QDateTime(), u"sina"_s, nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.count(kDidLoginNotif), 1, TestWaits::kTryMs);
        if (withHistory)
            QTRY_COMPARE_WITH_TIMEOUT(
                recorder.count(kUserStudyHistroyListUpdate), 1, TestWaits::kTryMs);
        recorder.events.clear();
        m_server->clearRequests();
    }

    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
};

QTEST_GUILESS_MAIN(TestXUserManager)
#include "tst_xusermanager.moc"
