#include "api/net/tokenrecord.h"
#include "api/serverroots.h"
#include "kit/net/sxapp.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"
#include "support/testdatadir.h"

#include <QJsonObject>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// What every request reads (the token of its header, the server roots) is kept
// in memory, and still follows each way the stored values change.
class TstRequestSettings final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Clock::setManual(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
        m_data = std::make_unique<TestDataDir>();
    }
    void cleanup()
    {
        m_data.reset();
        Clock::setReal();
    }

    void tokenFollowsTheRecord()
    {
        QCOMPARE(TokenRecord::tokenId(), QString());
        TokenRecord::store(QJsonObject {{u"id"_s, u"t1"_s}, {u"expires"_s, 60}});
        QCOMPARE(TokenRecord::tokenId(), u"t1"_s);
        TokenRecord::store(QJsonObject {{u"id"_s, 42}});
        QCOMPARE(TokenRecord::tokenId(), u"42"_s);

        // Removed from the cache by anyone: gone.
        DiskCache::shared().remove(TokenRecord::key());
        QCOMPARE(TokenRecord::tokenId(), QString());
        TokenRecord::store(QJsonObject {{u"id"_s, u"t2"_s}});
        DiskCache::shared().removeAll();
        QCOMPARE(TokenRecord::tokenId(), QString());

        // The cache lets the record go after its time-out, and so does the header.
        TokenRecord::store(QJsonObject {{u"id"_s, u"t3"_s}});
        QCOMPARE(TokenRecord::tokenId(), u"t3"_s);
        Clock::advance(DiskCache::DefaultTimeout - 1ms);
        QCOMPARE(TokenRecord::tokenId(), u"t3"_s);
        Clock::advance(1ms);
        QCOMPARE(TokenRecord::tokenId(), QString());

        // Another data folder has its own record.
        TokenRecord::store(QJsonObject {{u"id"_s, u"t4"_s}});
        QCOMPARE(TokenRecord::tokenId(), u"t4"_s);
        TestDataDir other;
        QCOMPARE(TokenRecord::tokenId(), QString());
    }

    void serverRootsFollowTheSettings()
    {
        QCOMPARE(ServerRoots::resourceServer(), u"http://res.kivanto.com"_s);
        QCOMPARE(SXApp::oldApiServer(), u"http://old.kivanto.com/api/"_s);
        AppDirs::settings()->setValue(u"servers/resource"_s, u"http://127.0.0.1:1/"_s);
        AppDirs::settings()->setValue(u"servers/old"_s, u"http://127.0.0.1:2/api/"_s);
        QCOMPARE(ServerRoots::resourceServer(), u"http://127.0.0.1:1"_s);
        QCOMPARE(SXApp::oldApiServer(), u"http://127.0.0.1:2/api/"_s);

        // While a change is still being made, reads see it as QSettings do.
        {
            const auto settings = AppDirs::settings();
            settings->setValue(u"servers/resource"_s, u"http://127.0.0.1:3"_s);
            QCOMPARE(ServerRoots::resourceServer(), u"http://127.0.0.1:3"_s);
            settings->remove(u"servers/resource"_s);
            QCOMPARE(ServerRoots::resourceServer(), u"http://res.kivanto.com"_s);
        }
        QCOMPARE(ServerRoots::resourceServer(), u"http://res.kivanto.com"_s);

        // An empty value is a value, not a missing one.
        AppDirs::settings()->setValue(u"servers/site"_s, QString());
        QCOMPARE(ServerRoots::shareSite(), QString());

        // Another data folder has its own settings.
        TestDataDir other;
        QCOMPARE(SXApp::oldApiServer(), u"http://old.kivanto.com/api/"_s);
    }

private:
    std::unique_ptr<TestDataDir> m_data;
};

QTEST_GUILESS_MAIN(TstRequestSettings)
#include "tst_requestsettings.moc"
