// What ends a logged-in chat session against a real server (prosody on 127.0.0.1): only the
// server's refusal of the password. Reconnects that fail otherwise are retried.
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/prosodyfixture.h"
#include "support/tcpproxy.h"
#include "support/waits.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestXmppReconnect : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;
    QTemporaryDir m_dir;

    // The app through `port`, with the session's own production bounds, logged in as `user`.
    std::unique_ptr<MessagingClient> loggedIn(const QString &user, quint16 port)
    {
        auto client = std::make_unique<MessagingClient>(
            std::make_unique<XmppTransport>(m_prosody.sessionConfig(port)),
            std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:1/chat/"_s)));
        client->setDataRoot(m_dir.path());
        std::optional<MessagingError> answer;
        client->login(
            user, u"pw-"_s + user, client.get(), [&](const MessagingError &e) { answer = e; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs) || *answer)
            return nullptr;
        return client;
    }

private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }

    // Only the server's own refusal ends a logged-in session. A reconnect whose stream stalls
    // right after the server's header is given up by libstrophe once its 15 s wait for the
    // features is over: no answer, retried with the back-off. With the app's own bounds, which
    // are longer than libstrophe's wait.
    void aReconnectEndsOnlyOnTheServersRefusal_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("a stream that stalls after the server's header") << false;
        QTest::newRow("a password the server refuses") << true;
    }

    void aReconnectEndsOnlyOnTheServersRefusal()
    {
        QFETCH(bool, refused);
        const QString amy = refused ? u"zt_amy_p2"_s : u"zt_amy_p1"_s;
        m_prosody.addAccount(amy, u"pw-"_s + amy);
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        const std::unique_ptr<MessagingClient> app = loggedIn(amy, proxy.port());
        QVERIFY(app);
        QSignalSpy loginState(app.get(), &MessagingClient::loginStateChanged);
        if (refused) {
            QVERIFY(m_prosody.addAccount(amy, u"changed"_s));
            proxy.dropAll();
            QTRY_VERIFY_WITH_TIMEOUT(!app->isLoggedIn(), TestWaits::kHangMs);
            QCOMPARE(loginState.size(), 1);
            return;
        }

        // The first of the app's streams after the drop (not the probe before it) hears the
        // server's header and nothing after it; then the relay lets traffic through.
        QSet<int> stalled;
        proxy.setServerFilter([&](int connection, const QByteArray &data) -> QByteArray {
            if (!proxy.opening(connection).contains("xml:lang"))
                return data;
            if (stalled.contains(connection))
                return {};
            const qsizetype header = data.indexOf("<stream:stream");
            if (!stalled.isEmpty() || header < 0)
                return data;
            stalled.insert(connection);
            return data.left(data.indexOf('>', header) + 1);
        });
        const int taken = proxy.accepted();
        proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(stalled.size() == 1, TestWaits::kHangMs);
        // libstrophe gives up on it after its 15 s wait for the features; the next attempt
        // comes within the back-off.
        QTRY_VERIFY_WITH_TIMEOUT(app->isConnected(), TestWaits::kHangMs);
        QVERIFY(proxy.accepted() > taken + 2);
        QVERIFY(app->isLoggedIn());
        QVERIFY(loginState.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestXmppReconnect)
#include "tst_xmppreconnect.moc"
