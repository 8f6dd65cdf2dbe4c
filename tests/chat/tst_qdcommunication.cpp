/*
 * Exercises the shared chat bridge against a fake messaging client and transport. It covers app
 * key setup, asynchronous login, active-state reports, reconnection when the network returns,
 * sign-out, sender details and the on-disk identity store. Each test starts with a fresh data
 * directory and a newly installed fake. Cleanup restores the real clock and resets services, hooks
 * and the shared user manager before the directory goes, so a test's swaps do not reach the next
 * one, even though the bridge is one shared instance. The identity store's file is inspected
 * directly for its contents and permissions.
 */
#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "api/model/xuser.h"
#include "chat/communication/chatidentitystore.h"
#include "chat/communication/qdcommunication.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/services.h"
#include "shell/user/xusermanager.h"
#include "support/fakes/fakemessaging.h"
#include "support/fakes/fakereachability.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Builds an identity holding the chat name, password and customer service account that the bridge
// stores and logs in with.
QSharedPointer<ChantModel> identity(const QString &name, const QString &pass, const QString &cs)
{
    auto chat = QSharedPointer<ChantModel>::create();
    chat->name = name;
    chat->pass = pass;
    chat->cs_name = cs;
    return chat;
}

// Full path of the identity store, used to inspect or overwrite the file the bridge writes.
QString storePath()
{
    return AppDirs::documentDir() + u'/' + ChatIdentityStore::fileName();
}
} // namespace

class TestQDCommunication : public QObject
{
    Q_OBJECT
private:
    // Replaced through install() in init, so each test gets fresh client and transport fakes.
    FakeMessaging m_chat;
    std::unique_ptr<TestDataDir> m_data;

    // Stores an identity the fake server knows and logs the client in with it.
    void logIn(const QString &name)
    {
        // The fake transport expects the password pw-<name>, the same one stored in the identity
        // below.
        m_chat.transport->accounts.insert(name, u"pw-"_s + name);
        QDCommunication::shareInatance()->synChantUserifnoID(
            identity(name, u"pw-"_s + name, u"zt_kefu"_s));
        bool answered = false, loggedIn = false;
        // login answers later through the callback; the flags are captured by reference and read
        // after the wait.
        QDCommunication::shareInatance()->login(this, [&](bool ok) {
            answered = true;
            loggedIn = ok;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, TestWaits::kTryMs);
        QVERIFY(loggedIn);
    }

private slots:
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_chat = FakeMessaging::install();
    }
    void cleanup()
    {
        // Undoes what a test may have swapped: a manual clock, a fake reachability, hooks, and a
        // user set in the shared manager. The data directory is dropped last.
        Clock::setReal();
        Services::reset();
        ApiHooks::reset();
        XUserManager::resetShared();
        m_data.reset();
    }

    void oneSharedBridge()
    {
        QVERIFY(QDCommunication::shareInatance());
        // Repeated calls return the same pointer.
        QCOMPARE(QDCommunication::shareInatance(), QDCommunication::shareInatance());
    }

    void setupGivesTheClientTheAppKeyFromSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QString() << u"dolmarex#kivanto"_s;
        QTest::newRow("deployment's own") << u"acme#zhitu"_s << u"acme#zhitu"_s;
    }

    void setupGivesTheClientTheAppKeyFromSettings()
    {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        // An empty setting leaves the key unset, so the built-in default applies.
        if (!setting.isEmpty())
            AppDirs::settings()->setValue(u"services/messagingAppKey"_s, setting);
        QDCommunication::shareInatance()->setupLumoMobAppK();
        QCOMPARE(m_chat.client->appKey(), expected);
    }

    void backgroundAndForegroundTellTheServerWhetherTheLearnerLooks()
    {
        QDCommunication *bridge = QDCommunication::shareInatance();
        bridge->appEnterBackground();
        // Logging in after entering the background makes the first state sent false; the
        // foreground and background calls then add true and false.
        logIn(u"zt_amy"_s); // a session opened in the background starts inactive
        bridge->appEnterForeground();
        bridge->appEnterBackground();
        QCOMPARE(m_chat.transport->activeStates, (QList<bool> {false, true, false}));
    }

    void loginAnswersOnceWithTheClientsVerdict_data()
    {
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("expected");
        QTest::newRow("good") << u"pw"_s << true << true;
        QTest::newRow("bad password") << u"wrong"_s << true << false;
        QTest::newRow("no server") << u"pw"_s << false << false;
    }

    void loginAnswersOnceWithTheClientsVerdict()
    {
        QFETCH(QString, storedPassword);
        QFETCH(bool, reachable);
        QFETCH(bool, expected);
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        m_chat.transport->reachable = reachable;
        QDCommunication *bridge = QDCommunication::shareInatance();
        bridge->synChantUserifnoID(identity(u"zt_amy"_s, storedPassword, u"zt_kefu"_s));

        QList<bool> answers;
        bridge->login(this, [&](bool ok) { answers << ok; });
        QVERIFY(answers.isEmpty()); // never inside the call: the main thread does not wait
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(answers.first(), expected);
        // The login flag and the transport's user both agree with the answer; a failed login
        // leaves no user on the transport.
        QCOMPARE(bridge->islogin(), expected);
        QCOMPARE(m_chat.transport->user(), expected ? u"zt_amy"_s : QString());
        // Waits a little longer to show that no second answer follows.
        QTest::qWait(20);
        QCOMPARE(answers.size(), 1);
    }

    // Without a chat name nobody is asked, and the answer still comes on a later turn, as every
    // answer does: the caller's own code after the call runs first.
    void loginWithoutAChatNameAnswersNoOnTheNextTurn_data()
    {
        QTest::addColumn<bool>("storeIdentity");
        QTest::newRow("no identity") << false;
        QTest::newRow("only customer service") << true;
    }

    void loginWithoutAChatNameAnswersNoOnTheNextTurn()
    {
        QFETCH(bool, storeIdentity);
        QDCommunication *bridge = QDCommunication::shareInatance();
        if (storeIdentity)
            bridge->synChantUserifnoID(identity(QString(), u"pw"_s, u"zt_kefu"_s));
        QList<bool> answers;
        bridge->login(this, [&](bool ok) { answers << ok; });
        QVERIFY(answers.isEmpty());
        // Exactly one false answer arrives, and no connection is ever opened.
        QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool> {false}, TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->opens, 0);
    }

    // The identity's customer service is the client's, whose messages it acknowledges; and from
    // the first login on, the network coming back ends a dropped session's back-off.
    void theIdentityAndTheNetworkReachTheClient()
    {
        // Starts unreachable and is kept here so it can be flipped later; ownership passes to
        // Services.
        auto *network = new FakeReachability(Reachability::Status::NotReachable);
        Services::setReachability(std::unique_ptr<Reachability>(network));
        // With a manual clock, the reconnect back-off advances only through Clock::advance below.
        Clock::setManual(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        logIn(u"zt_amy"_s);
        QCOMPARE(m_chat.client->serviceAccount(), u"zt_kefu"_s);

        m_chat.transport->reachable = false;
        m_chat.transport->dropConnection();
        // Advances by 250, 500, … 16000 ms, seven steps totalling 31750 ms, with a 1 ms event pass
        // after each so that due retries run; the transport is unreachable, so each retry fails.
        for (int ms = 250; ms <= 16'000; ms *= 2)
            Clock::advance(std::chrono::milliseconds(ms)), QTest::qWait(1);
        QVERIFY(!m_chat.client->isConnected());
        m_chat.transport->reachable = true;
        // The clock no longer moves, so only the reachability change can bring the connection back
        // within the wait.
        network->setStatus(Reachability::Status::ReachableViaWiFi);
        QTRY_VERIFY_WITH_TIMEOUT(m_chat.client->isConnected(), TestWaits::kTryMs);

        // Removing the identity also clears the client's service account.
        QDCommunication::shareInatance()->removeChatID();
        QVERIFY(m_chat.client->serviceAccount().isEmpty());
    }

    void signOutLogsTheLastLearnerOut()
    {
        QDCommunication *bridge = QDCommunication::shareInatance();
        logIn(u"zt_amy"_s);
        QCOMPARE(m_chat.client->currentUsername(), u"zt_amy"_s);
        bridge->removeChatID();
        QVERIFY(!bridge->islogin());
        // Sign-out closes the transport and clears the client's user, not just the bridge's flag.
        QVERIFY(!m_chat.transport->isOpen());
        QVERIFY(m_chat.client->currentUsername().isEmpty());
        // The account's messages are no longer at hand.
        QVERIFY(m_chat.client->allConversations().isEmpty());
    }

    void anotherLearnersIdentityLogsOutButARefreshDoesNot()
    {
        QDCommunication *bridge = QDCommunication::shareInatance();
        logIn(u"zt_amy"_s);
        // Same name and password with a different service account is treated as a refresh and
        // keeps the session.
        bridge->synChantUserifnoID(identity(u"zt_amy"_s, u"pw-zt_amy"_s, u"zt_kefu2"_s));
        QVERIFY(bridge->islogin());
        // A different name ends the session before any new login.
        bridge->synChantUserifnoID(identity(u"zt_bob"_s, u"pw-zt_bob"_s, u"zt_kefu"_s));
        QVERIFY(!bridge->islogin());
        QVERIFY(m_chat.client->currentUsername().isEmpty());

        // The second learner can then log in on the same bridge.
        logIn(u"zt_bob"_s);
        QCOMPARE(m_chat.transport->user(), u"zt_bob"_s);
    }

    void senderInformationNamesTheLearner_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("internalLogin");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nobody signed in") << QString() << QString() << u"未登录用户"_s;
        QTest::newRow("signed in") << u"amy"_s << QString() << u"amy"_s;
        // The bound internal account's login name takes precedence over the user's own.
        QTest::newRow("bound internal account") << u"amy"_s << u"T-0042"_s << u"T-0042"_s;
    }

    void senderInformationNamesTheLearner()
    {
        QFETCH(QString, login);
        QFETCH(QString, internalLogin);
        QFETCH(QString, expected);
        // A null login leaves the shared user manager without a user.
        if (!login.isNull()) {
            auto user = QSharedPointer<XUser>::create();
            user->id = u"7"_s;
            user->login_name = login;
            if (!internalLogin.isNull()) {
                user->tabUserUserInfo = QSharedPointer<XUser>::create();
                user->tabUserUserInfo->login_name = internalLogin;
            }
            XUserManager::sharedInstance()->setUser(user);
        }
        const QString text = QDCommunication::shareInatance()->sendUserMessage();
        // The message has four newline-separated lines: a heading, the user name, the app version,
        // and the system version, which must contain /IOS.
        QVERIFY(text.startsWith(u"反馈者信息\n用户名:"_s + expected + u"\n知途版本:"_s));
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[3].startsWith(u"系统版本:"_s));
        QVERIFY(lines[3].contains(u"/IOS"_s));
    }

    void identityIsStoredReplacedAndRemoved()
    {
        QDCommunication *bridge = QDCommunication::shareInatance();
        // A fresh data directory has no stored identity.
        QVERIFY(!bridge->loadUserChatID());

        bridge->synChantUserifnoID(identity(u"u100"_s, u"s3cret-Pass"_s, u"kefu01"_s));
        auto loaded = bridge->loadUserChatID();
        QVERIFY(loaded);
        QCOMPARE(loaded->name, u"u100"_s);
        QCOMPARE(loaded->pass, u"s3cret-Pass"_s);
        QCOMPARE(loaded->cs_name, u"kefu01"_s);

        // An empty password is stored and read back empty, and the earlier identity is replaced
        // whole.
        bridge->synChantUserifnoID(identity(u"u200"_s, QString(), u"kefu02"_s));
        loaded = bridge->loadUserChatID();
        QCOMPARE(loaded->name, u"u200"_s);
        QVERIFY(loaded->pass.isEmpty());
        QCOMPARE(loaded->cs_name, u"kefu02"_s);

        bridge->removeChatID();
        QVERIFY(!bridge->loadUserChatID());
        bridge->removeChatID(); // nothing stored: no failure

        bridge->synChantUserifnoID(identity(u"u300"_s, u"p"_s, u"k"_s));
        bridge->synChantUserifnoID({}); // nil stores nothing
        // Storing null also cleared the identity stored just before, rather than keeping it.
        QVERIFY(!bridge->loadUserChatID());
    }

    void passwordStaysOutOfTheSettingsInAnOwnerOnlyStore()
    {
        AppDirs::settings()->setValue(u"kRceivePush"_s, true); // the settings file exists
        QDCommunication::shareInatance()->synChantUserifnoID(
            identity(u"u100"_s, u"s3cret-Pass"_s, u"kefu01"_s));

        QFile settings(AppDirs::settingsFile());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray plain = settings.readAll();
        // Neither the password nor the store's key name may appear in the plain settings file.
        QVERIFY(!plain.contains("s3cret-Pass"));
        QVERIFY(!plain.contains("chantIDKey"));

        // The store must be owner read-write with every group and other bit clear.
        const QFile::Permissions mode = QFile::permissions(storePath());
        QVERIFY(mode.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(int(mode
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                         | QFile::WriteOther | QFile::ExeOther)),
            0);
        // Nothing left behind by the atomic write.
        QCOMPARE(QDir(AppDirs::documentDir()).entryList(QDir::Files),
            QStringList {ChatIdentityStore::fileName()});
    }

    void damagedStoreReadsAsNoIdentity_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xff\x00not cbor", 10);
        QTest::newRow("no map") << QByteArray("\x83\x01\x02\x03", 4);
        QTest::newRow("text under the key") << QByteArray("\xa1\x6a"
                                                          "chantIDKey"
                                                          "\x61x",
            14);
    }

    void damagedStoreReadsAsNoIdentity()
    {
        QFETCH(QByteArray, contents);
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        // Widening the permissions first lets the rewrite below show that it resets them to
        // owner-only.
        QVERIFY(file.setPermissions(file.permissions() | QFile::ReadGroup | QFile::ReadOther));
        QDCommunication *bridge = QDCommunication::shareInatance();
        // Each damaged form reads as no identity instead of failing.
        QVERIFY(!bridge->loadUserChatID());
        // And it can be written over, owner-only even where the old file was not.
        bridge->synChantUserifnoID(identity(u"u1"_s, u"p"_s, u"k"_s));
        QCOMPARE(bridge->loadUserChatID()->name, u"u1"_s);
        QCOMPARE(int(QFile::permissions(storePath()) & (QFile::ReadGroup | QFile::ReadOther)), 0);
    }
};

QTEST_GUILESS_MAIN(TestQDCommunication)
#include "tst_qdcommunication.moc"
