// The messaging client against a real chat server (prosody on 127.0.0.1) when the phone's
// storage runs out: what the store refused comes again from the server's archive, once, in
// order.
#include "platform/core/clock.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/fulldisk.h"
#include "support/prosodyfixture.h"
#include "support/rawxmppclient.h"
#include "support/waits.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A learner's app on a data folder of the test's choosing.
struct App
{
    QString dataRoot;
    std::unique_ptr<MessagingClient> client;
};

// The ids of the conversation as the chat screen would list them, oldest first.
QStringList storedIds(const App &app, const QString &conversation)
{
    QStringList ids;
    for (const MessagePtr &m : app.client->loadMessages(conversation, QString(), 100'000))
        ids.append(m->messageId);
    return ids;
}

// Fills the disk but for about `bytes`.
bool fillLeaving(FullDisk &disk, qint64 bytes)
{
    QFile room(disk.path() + u"/room"_s);
    if (!room.open(QIODevice::WriteOnly) || room.write(QByteArray(bytes, 'r')) != bytes)
        return false;
    room.close();
    return disk.fill() && room.remove();
}

} // namespace

class TestXmppFullDisk : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;

    void start(App &app)
    {
        app.client = std::make_unique<MessagingClient>(
            std::make_unique<XmppTransport>(m_prosody.sessionConfig()),
            std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:9/chat/"_s)));
        app.client->setDataRoot(app.dataRoot);
    }

    static MessagingError login(App &app, const QString &user)
    {
        std::optional<MessagingError> answer;
        app.client->login(
            user, u"pw-"_s + user, app.client.get(), [&](const MessagingError &e) { answer = e; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs))
            return MessagingError(MessagingError::Timeout, u"no answer"_s);
        return *answer;
    }

    // Texts from `from` to `to`, written with ids t000, t001, ... in one burst.
    bool write(const QString &from, const QString &to, int first, int count)
    {
        QList<QByteArray> stanzas;
        for (int i = first; i < first + count; ++i) {
            stanzas.append(
                u"<message type='chat' id='t%1' to='%2@%3'><body>第%4条</body>"
                "<request xmlns='urn:xmpp:receipts'/></message>"_s.arg(i, 3, 10, QChar(u'0'))
                    .arg(to, m_prosody.domain())
                    .arg(i)
                    .toUtf8());
        }
        return RawXmppClient::send(
            m_prosody.host(), m_prosody.port(), m_prosody.domain(), from, u"pw-"_s + from, stanzas);
    }

    static QStringList expectedIds(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids.append(u"t%1"_s.arg(i, 3, 10, QChar(u'0')));
        return ids;
    }

private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }

    void cleanup() { Clock::setReal(); }

    // Texts written while the learner was away; the learner signs in with little room left,
    // and the catch-up fills the disk. Once there is room again the archive is read again
    // from the last text stored: on the app's clock, at the next sign-in, after a restart.
    void aCatchUpThatFillsTheDiskIsReadAgain_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("tried again on the clock") << u"clock"_s;
        QTest::newRow("signed in again") << u"signin"_s;
        QTest::newRow("the app restarted") << u"restart"_s;
    }

    void aCatchUpThatFillsTheDiskIsReadAgain()
    {
        QFETCH(QString, road);
        FullDisk disk(16 * 1024 * 1024);
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        constexpr int kTexts = 300;
        const QString amy = u"zt_amy_"_s + road;
        const QString kefu = u"zt_kefu_"_s + road;
        QVERIFY(m_prosody.addAccount(amy, u"pw-"_s + amy));
        QVERIFY(m_prosody.addAccount(kefu, u"pw-"_s + kefu));
        Clock::setManual(QDateTime::currentDateTime());

        // The learner has chatted here before: the first text is stored and marked.
        App app {disk.path(), nullptr};
        start(app);
        QCOMPARE(login(app, amy), MessagingError());
        QVERIFY(write(kefu, amy, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu), expectedIds(1), TestWaits::kHangMs);
        app.client->logout();
        QVERIFY(write(kefu, amy, 1, kTexts - 1));

        QVERIFY(fillLeaving(disk, 160 * 1024));
        QSignalSpy notStored(app.client.get(), &MessagingClient::arrivalsNotStored);
        QCOMPARE(login(app, amy), MessagingError());
        QTRY_VERIFY_WITH_TIMEOUT(!notStored.isEmpty(), TestWaits::kHangMs);
        QTest::qWait(500); // what the server still sends meets the same full disk
        const QStringList whileFull = storedIds(app, kefu);
        QVERIFY2(whileFull.size() < kTexts, qPrintable(QString::number(whileFull.size())));
        QCOMPARE(whileFull, expectedIds(whileFull.size())); // no hole before a stored one
        QVERIFY(app.client->hasUnstoredArrivals());

        disk.free();
        if (road == u"clock") {
            Clock::advance(std::chrono::seconds(10));
        } else if (road == u"signin") {
            app.client->logout();
            QCOMPARE(login(app, amy), MessagingError());
        } else {
            app.client.reset();
            start(app);
            QCOMPARE(login(app, amy), MessagingError());
        }
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu).size(), kTexts, TestWaits::kHangMs);
        QTest::qWait(300);
        QCOMPARE(storedIds(app, kefu), expectedIds(kTexts));
        QVERIFY(!app.client->hasUnstoredArrivals());
        app.client->logout();
    }

    // A text that arrives as it is sent and that the store refuses holds the mark too: it
    // comes again with the next read, before the texts that came after it.
    void aLiveTextTheStoreRefusesComesWithTheNextRead()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        const QString amy = u"zt_amy_live"_s;
        const QString kefu = u"zt_kefu_live"_s;
        QVERIFY(m_prosody.addAccount(amy, u"pw-"_s + amy));
        QVERIFY(m_prosody.addAccount(kefu, u"pw-"_s + kefu));
        Clock::setManual(QDateTime::currentDateTime());

        App app {disk.path(), nullptr};
        start(app);
        QCOMPARE(login(app, amy), MessagingError());
        QVERIFY(write(kefu, amy, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu), expectedIds(1), TestWaits::kHangMs);

        QVERIFY(disk.fill());
        QSignalSpy notStored(app.client.get(), &MessagingClient::arrivalsNotStored);
        QVERIFY(write(kefu, amy, 1, 2));
        QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 1, TestWaits::kHangMs);
        QTest::qWait(300);
        QCOMPARE(storedIds(app, kefu), expectedIds(1));

        // After the refusal the next text waits for the read too, though there is room now.
        disk.free();
        QVERIFY(write(kefu, amy, 3, 1));
        QTest::qWait(500);
        QCOMPARE(storedIds(app, kefu), expectedIds(1));

        Clock::advance(std::chrono::seconds(10));
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu).size(), 4, TestWaits::kHangMs);
        QTest::qWait(300);
        QCOMPARE(storedIds(app, kefu), expectedIds(4));
        QCOMPARE(notStored.size(), 1);
        app.client->logout();
    }
};

QTEST_GUILESS_MAIN(TestXmppFullDisk)
#include "tst_xmppfulldisk.moc"
