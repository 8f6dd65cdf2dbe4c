#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "chat/communication/chatidentitystore.h"
#include "chat/communication/qdcommunication.h"
#include "platform/core/appdirs.h"
#include "platform/services/services.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QSharedPointer<ChantModel> identity(const QString &name, const QString &pass, const QString &cs)
{
    auto chat = QSharedPointer<ChantModel>::create();
    chat->name = name;
    chat->pass = pass;
    chat->cs_name = cs;
    return chat;
}

QString storePath()
{
    return AppDirs::documentDir() + u'/' + ChatIdentityStore::fileName();
}
} // namespace

class TestQDCommunication : public QObject
{
    Q_OBJECT
private:
    FakeMessagingClient *m_client = nullptr;

private slots:
    void init()
    {
        m_client = new FakeMessagingClient;
        Services::setMessaging(std::unique_ptr<MessagingClient>(m_client));
    }
    void cleanup()
    {
        Services::reset();
        ApiHooks::reset();
    }

    void oneSharedBridge()
    {
        QVERIFY(QDCommunication::shareInatance());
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
        TestDataDir data;
        if (!setting.isEmpty())
            AppDirs::settings()->setValue(u"services/messagingAppKey"_s, setting);
        m_client->initError = u"refused"_s; // ignored by the bridge
        QDCommunication::shareInatance()->setupVazoMobAppK();
        QCOMPARE(m_client->appKey, expected);
        QCOMPARE(m_client->calls, QStringList {u"init"_s});
    }

    void backgroundAndForegroundReachTheClientOnceEach()
    {
        QDCommunication *bridge = QDCommunication::shareInatance();
        bridge->appEnterBackground();
        bridge->appEnterForeground();
        QCOMPARE(m_client->calls, (QStringList {u"background"_s, u"foreground"_s}));
    }

    void identityIsStoredReplacedAndRemoved()
    {
        TestDataDir data;
        QDCommunication *bridge = QDCommunication::shareInatance();
        QVERIFY(!bridge->loadUserChatID());

        bridge->synChantUserifnoID(identity(u"u100"_s, u"s3cret-Pass"_s, u"kefu01"_s));
        auto loaded = bridge->loadUserChatID();
        QVERIFY(loaded);
        QCOMPARE(loaded->name, u"u100"_s);
        QCOMPARE(loaded->pass, u"s3cret-Pass"_s);
        QCOMPARE(loaded->cs_name, u"kefu01"_s);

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
        QVERIFY(!bridge->loadUserChatID());
    }

    void passwordStaysOutOfTheSettingsInAnOwnerOnlyStore()
    {
        TestDataDir data;
        AppDirs::settings()->setValue(u"kRceivePush"_s, true); // the settings file exists
        QDCommunication::shareInatance()->synChantUserifnoID(
            identity(u"u100"_s, u"s3cret-Pass"_s, u"kefu01"_s));

        QFile settings(AppDirs::settingsFile());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray plain = settings.readAll();
        QVERIFY(!plain.contains("s3cret-Pass"));
        QVERIFY(!plain.contains("chantIDKey"));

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
        TestDataDir data;
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ReadGroup | QFile::ReadOther));
        QDCommunication *bridge = QDCommunication::shareInatance();
        QVERIFY(!bridge->loadUserChatID());
        // And it can be written over, owner-only even where the old file was not.
        bridge->synChantUserifnoID(identity(u"u1"_s, u"p"_s, u"k"_s));
        QCOMPARE(bridge->loadUserChatID()->name, u"u1"_s);
        QCOMPARE(int(QFile::permissions(storePath()) & (QFile::ReadGroup | QFile::ReadOther)), 0);
    }
};

QTEST_GUILESS_MAIN(TestQDCommunication)
#include "tst_qdcommunication.moc"
