#include "hometestsupport.h"

#include "api/net/tokenrecord.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/utils/devicetype.h"
#include "learning/home/qdstartupsync.h"
#include "support/waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <sys/utsname.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray kFullReply
    = R"({"ret":0,)"
      R"("chat_info":{"name":"zt_amy","pass":"p","cs_name":"zt_kefu"},)"
      R"("new_version":{"latest":{"version":"1.0.6","desc":"修复问题","min_build":"1.0.5",)"
      R"("download_url":"https://example.com/app"}},)"
      R"("token":{"id":"tok-1","expires":7200},)"
      R"("modules":{"study_area":{"id":"s1","name":"学习园地"}}})";

QJsonObject tokenRecord()
{
    return TokenRecord::load().toObject();
}

} // namespace

class TestQDStartupSync final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HomeFixture> m_fx;
    std::unique_ptr<QDStartupSync> m_sync;

    void start(const QByteArray &reply)
    {
        m_fx = std::make_unique<HomeFixture>(reply);
        m_sync = std::make_unique<QDStartupSync>(m_fx->locator.get(), nullptr);
    }
    // Runs one synchronisation whose position is answered by a fix and waits for its reply.
    void syncOnce(bool quiet = false)
    {
        QSignalSpy processed(m_sync.get(), &QDStartupSync::replyProcessed);
        const int before = m_fx->syncRequests();
        m_sync->loadMessage(quiet);
        m_fx->location->deliverFix(116.397128, 39.916527);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), before + 1, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(processed.size(), 1, TestWaits::kTryMs);
    }

private slots:
    void cleanup()
    {
        m_sync.reset();
        m_fx.reset();
    }

    void buildNumber_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("expected");
        QTest::newRow("three parts") << u"1.2.3"_s << 123;
        QTest::newRow("two parts") << u"2.0"_s << 20;
        QTest::newRow("plain") << u"106"_s << 106;
        QTest::newRow("patch") << u"1.0.5"_s << 105;
        QTest::newRow("missing") << QString() << 0;
        QTest::newRow("no digits") << u"beta"_s << 0;
        QTest::newRow("trailing text") << u" 1.2rc1"_s << 12;
        QTest::newRow("too large") << u"99999999999"_s << std::numeric_limits<qint32>::max();
        QTest::newRow("negative") << u"-3"_s << -3;
    }
    void buildNumber()
    {
        QFETCH(QString, version);
        QFETCH(int, expected);
        QCOMPARE(QDStartupSync::buildNumber(version), expected);
    }

    // The request carries the device facts, the position and the account, and goes out only
    // once the position is answered.
    void sendsDeviceFactsAfterThePosition()
    {
        start(kFullReply);
        HomeFixture::signIn(u"7"_s);
        m_sync->loadMessage(false);
        QTest::qWait(50);
        QCOMPARE(m_fx->syncRequests(), 0);
        m_fx->location->deliverFix(116.397128, 39.916527);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 1, TestWaits::kTryMs);

        const auto form = m_fx->server.last().form;
        QCOMPARE(m_fx->server.last().method, QByteArray("POST"));
        QCOMPARE(form.value(u"did"_s), u"00000000-0000-0000-0000-000000000000"_s);
        QVERIFY(form.value(u"os"_s).startsWith(u"ios "_s));
        // The device model named from the machine code (the requests' "sx_platname").
        struct utsname machine
        {
        };
        QCOMPARE(::uname(&machine), 0);
        QCOMPARE(form.value(u"model"_s),
            deviceType::modelNameForCode(QString::fromLatin1(machine.machine)));
        QCOMPARE(form.value(u"build"_s), QDStartupSync::deviceFacts().build);
        QCOMPARE(form.value(u"source"_s), u"DOLMAREX"_s);
        QCOMPARE(form.value(u"geo"_s), u"116.397128/39.916527"_s);
        QVERIFY(form.contains(u"apps"_s));
        QCOMPARE(form.value(u"apps"_s), QString());
        QCOMPARE(form.value(u"login_name"_s), u"learner7"_s);
        QCOMPARE(form.value(u"sync_chat"_s), u"Y"_s);
    }

    // A denied position, one that never comes and an unanswered permission question all send
    // an empty "geo" (the second once the location object gives up, the third after the
    // request's own bound).
    void sendsEmptyGeoWithoutAPosition()
    {
        start(kFullReply);
        m_fx->location->authorization = LocationSource::Authorization::Denied;
        m_sync->loadMessage(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 1, TestWaits::kTryMs);
        QCOMPARE(m_fx->server.last().form.value(u"geo"_s), QString());

        m_fx->location->authorization = LocationSource::Authorization::Authorized;
        m_sync->loadMessage(false);
        QTest::qWait(50);
        QCOMPARE(m_fx->syncRequests(), 1);
        Clock::advance(QDCLoation::AnswerTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 2, TestWaits::kTryMs);
        QCOMPARE(m_fx->server.last().form.value(u"geo"_s), QString());

        // The learner leaves the permission question open: the location object waits for the
        // answer, the request does not wait longer than its bound.
        m_fx->location->authorization = LocationSource::Authorization::NotDetermined;
        m_sync->loadMessage(false);
        Clock::advance(QDStartupSync::LocationWait - 1ms);
        QTest::qWait(50);
        QCOMPARE(m_fx->syncRequests(), 2);
        Clock::advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 3, TestWaits::kTryMs);
        QCOMPARE(m_fx->server.last().form.value(u"geo"_s), QString());
        // A late answer sends nothing more.
        m_fx->location->changeAuthorization(LocationSource::Authorization::Authorized);
        m_fx->location->deliverFix(1, 2);
        QTest::qWait(50);
        QCOMPARE(m_fx->syncRequests(), 3);
    }

    // A full reply stores the token record, the build numbers and the modules, asks for the
    // prompt, and its token goes with the next main-server request.
    void storesTheReply()
    {
        start(kFullReply);
        QSignalSpy prompts(m_sync.get(), &QDStartupSync::updateAvailable);
        QSignalSpy modules(m_sync.get(), &QDStartupSync::modulesChanged);
        syncOnce();

        const QJsonObject record = tokenRecord();
        QCOMPARE(record.value(u"token"_s).toObject().value(u"id"_s).toString(), u"tok-1"_s);
        QCOMPARE(qint64(record.value(u"currentime"_s).toDouble()), Clock::nowMSecs());
        QCOMPARE(DiskCacheHelper::jsonForKey(u"min"_s).toString(), u"105"_s);
        QCOMPARE(DiskCacheHelper::jsonForKey(u"app"_s).toString(),
            QString::number(QDStartupSync::buildNumber(QDStartupSync::deviceFacts().build)));
        QCOMPARE(DiskCacheHelper::jsonForKey(u"ModuleList"_s)
                     .toObject()
                     .value(u"study_area"_s)
                     .toObject()
                     .value(u"name"_s)
                     .toString(),
            u"学习园地"_s);
        QCOMPARE(modules.size(), 1);
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts.at(0).at(0).toJsonObject().value(u"version"_s).toString(), u"1.0.6"_s);
        QCOMPARE(prompts.at(0).at(3).toInt(), 105);

        // The next sync carries the token and no longer asks for a chat identity.
        syncOnce();
        QCOMPARE(m_fx->server.last().header("Qd-Token"), QByteArray("tok-1"));
        QCOMPARE(m_fx->server.last().form.value(u"sync_chat"_s), QString());
    }

    void quietShowsNoPrompt()
    {
        start(kFullReply);
        QSignalSpy prompts(m_sync.get(), &QDStartupSync::updateAvailable);
        syncOnce(true);
        QCOMPARE(prompts.size(), 0);
        QVERIFY(!tokenRecord().isEmpty());
    }

    // Guests and each account keep their own modules.
    void modulesAreKeptPerAccount()
    {
        start(kFullReply);
        syncOnce();
        QVERIFY(DiskCacheHelper::jsonForKey(u"ModuleList"_s).isObject());
        QVERIFY(DiskCacheHelper::jsonForKey(u"42"_s).isUndefined());

        HomeFixture::signIn(u"42"_s);
        QCOMPARE(QDStartupSync::moduleKey(), u"42"_s);
        QVERIFY(QDStartupSync::cachedModules().isUndefined());
        syncOnce();
        QVERIFY(QDStartupSync::cachedModules().isObject());
    }

    void needsSync_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("chatStored");
        QTest::addColumn<bool>("expected");
        const QByteArray token = R"({"id":"t","expires":7200})";
        QTest::newRow("no record") << QByteArray() << 0 << true << true;
        QTest::newRow("fresh") << token << 10 << true << false;
        QTest::newRow("age equals expires") << token << 7200 << true << false;
        QTest::newRow("one second more") << token << 7201 << true << true;
        QTest::newRow("expires as text")
            << QByteArray(R"({"id":"t","expires":"7200"})") << 7000 << true << false;
        QTest::newRow("expires beyond any integer")
            << QByteArray(R"({"id":"t","expires":1e300})") << 10 << true << false;
        QTest::newRow("no chat identity") << token << 10 << false << true;
        QTest::newRow("null token") << QByteArray("null") << 10 << true << true;
    }
    void needsSync()
    {
        QFETCH(QByteArray, token);
        QFETCH(int, ageSeconds);
        QFETCH(bool, chatStored);
        QFETCH(bool, expected);
        start(kFullReply);
        if (chatStored)
            m_fx->storeChatIdentity();
        if (!token.isEmpty()) {
            const QJsonValue value = token == "null"
                ? QJsonValue(QJsonValue::Null)
                : QJsonValue(QJsonDocument::fromJson(token).object());
            DiskCacheHelper::setJson(
                QJsonObject {{u"token"_s, value}, {u"currentime"_s, Clock::nowMSecs()}},
                TokenRecord::key());
        }
        Clock::advance(std::chrono::seconds(ageSeconds));
        QCOMPARE(QDStartupSync::needsSync(), expected);
    }

    // The stored token record lives a day: after that the next appearance synchronises.
    void tokenRecordExpiresAfterADay()
    {
        start(R"({"ret":0,"token":{"id":"t","expires":999999},"modules":{}})");
        syncOnce();
        m_fx->storeChatIdentity();
        QVERIFY(!QDStartupSync::needsSync());
        Clock::advance(std::chrono::hours(24) + 1s);
        QVERIFY(QDStartupSync::needsSync());
    }

    void buildBelowMinimum()
    {
        start(kFullReply);
        QVERIFY(!QDStartupSync::buildBelowMinimum()); // first launch: neither stored
        DiskCacheHelper::setJson(u"106"_s, u"min"_s);
        DiskCacheHelper::setJson(u"105"_s, u"app"_s);
        QVERIFY(QDStartupSync::buildBelowMinimum());
        DiskCacheHelper::setJson(u"105"_s, u"min"_s);
        QVERIFY(!QDStartupSync::buildBelowMinimum());
    }

    // Replies that are not stored as they come: the earlier token stays when a reply has none,
    // and a reply without "latest" stores "min" as 0.
    void replyWithoutTokenKeepsTheRecord()
    {
        start(kFullReply);
        syncOnce();
        const QJsonObject before = tokenRecord();
        m_fx->server.setJson(u"/api/sync_config"_s, R"({"ret":0,"modules":{}})");
        Clock::advance(10s);
        syncOnce();
        QCOMPARE(tokenRecord(), before);
        QCOMPARE(DiskCacheHelper::jsonForKey(u"min"_s).toString(), u"0"_s);
    }

    // A failed transport or a reply that is no object stores nothing.
    void unusableRepliesStoreNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("oops");
        QTest::newRow("array") << 200 << QByteArray("[1,2]");
    }
    void unusableRepliesStoreNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        start(kFullReply);
        m_fx->server.setJson(u"/api/sync_config"_s, body, status);
        QSignalSpy prompts(m_sync.get(), &QDStartupSync::updateAvailable);
        m_sync->loadMessage(false);
        m_fx->location->deliverFix(1, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 1, TestWaits::kTryMs);
        QTest::qWait(50);
        QVERIFY(tokenRecord().isEmpty());
        QVERIFY(DiskCacheHelper::jsonForKey(u"min"_s).isUndefined());
        QCOMPARE(prompts.size(), 0);
        Clock::advance(std::chrono::minutes(10));
        QTest::qWait(20);
        QCOMPARE(m_fx->syncRequests(), 1);
    }

    // A server that keeps leaving the modules out is asked again after 1, 2, 4, 8 and 16 s, and
    // then not any more until a sync is started from outside.
    void missingModulesRetryWithBackoff()
    {
        start(R"({"ret":0,"token":{"id":"t","expires":60}})");
        m_fx->location->authorization = LocationSource::Authorization::Denied;
        QSignalSpy processed(m_sync.get(), &QDStartupSync::replyProcessed);
        m_sync->loadMessage(false);
        int expected = 1;
        for (const auto delay : {1s, 2s, 4s, 8s, 16s}) {
            // The retry is scheduled while the reply is processed.
            QTRY_COMPARE_WITH_TIMEOUT(processed.size(), expected, TestWaits::kTryMs);
            QVERIFY(m_sync->isModuleRetryScheduled());
            Clock::advance(delay - 1ms);
            QVERIFY(m_sync->isModuleRetryScheduled());
            Clock::advance(1ms);
            QVERIFY(!m_sync->isModuleRetryScheduled());
            ++expected;
            QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), expected, TestWaits::kTryMs);
        }
        // The fifth retry was the last: its reply schedules nothing more.
        QTRY_COMPARE_WITH_TIMEOUT(processed.size(), 6, TestWaits::kTryMs);
        QVERIFY(!m_sync->isModuleRetryScheduled());
        Clock::advance(std::chrono::hours(1));
        QCOMPARE(m_fx->syncRequests(), 6);

        // Modules again: the grid gets them and the retries are spent no more.
        m_fx->server.setJson(u"/api/sync_config"_s, R"({"ret":0,"modules":{}})");
        QSignalSpy modules(m_sync.get(), &QDStartupSync::modulesChanged);
        m_sync->loadMessage(false);
        QTRY_COMPARE_WITH_TIMEOUT(modules.size(), 1, TestWaits::kTryMs);
        QCOMPARE(m_sync->pendingModuleRetries(), QDStartupSync::MaxModuleRetries);
    }
};

QTEST_MAIN(TestQDStartupSync)
#include "tst_qdstartupsync.moc"
