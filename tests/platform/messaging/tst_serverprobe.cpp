// The probe against a loopback server that answers its request with set bytes, in pieces, then
// closes.
#include "platform/messaging/xmpp/serverprobe.h"
#include "support/waits.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

const QByteArray kOpening = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                            "xmlns:stream='http://etherx.jabber.org/streams' id='s1' "
                            "from='zhitu.example' version='1.0' xml:lang='en'>";
const QByteArray kFeatures
    = "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
      "<mechanism>PLAIN</mechanism></mechanisms></stream:features>";

} // namespace

class TestServerProbe : public QObject
{
    Q_OBJECT
private slots:
    // Only a stream that opens and shows its features is a server that answered; the probe
    // answers once, never inside start().
    void answersWhetherAStreamShowedItsFeatures_data()
    {
        QTest::addColumn<QByteArrayList>("pieces"); // sent one by one, then the link closes
        QTest::addColumn<bool>("answered");
        QTest::newRow("opening and features") << QByteArrayList {kOpening + kFeatures} << true;
        QTest::newRow("in pieces, cut inside names") << QByteArrayList {kOpening.first(30),
            kOpening.mid(30) + "<stream:feat", "ures><mechanisms/></stream:features>"}
                                                     << true;
        QTest::newRow("opening only, then closed") << QByteArrayList {kOpening} << false;
        QTest::newRow("a stream error instead") << QByteArrayList {kOpening
            + "<stream:error><host-unknown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/>"
              "<text>features</text></stream:error>"}
                                                << false;
        QTest::newRow("the word in other bytes")
            << QByteArrayList {"HTTP/1.1 400 Bad Request\r\n\r\nfeatures"} << false;
        QTest::newRow("features outside a stream")
            << QByteArrayList {"<features xmlns='http://etherx.jabber.org/streams'/>"} << false;
        QTest::newRow("nothing") << QByteArrayList {} << false;
    }
    void answersWhetherAStreamShowedItsFeatures()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(bool, answered);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The server answers once the probe's request is in (read, so its close is no reset).
        connect(&server, &QTcpServer::newConnection, this, [&server, pieces] {
            QTcpSocket *link = server.nextPendingConnection();
            connect(link, &QTcpSocket::readyRead, link, [link, pieces] {
                if (!link->readAll().endsWith('>'))
                    return;
                for (const QByteArray &piece : pieces) {
                    link->write(piece);
                    link->waitForBytesWritten(1000);
                    QTest::qWait(20);
                }
                link->disconnectFromHost();
            });
        });
        ServerProbe probe(QStringLiteral("127.0.0.1"), server.serverPort(),
            QStringLiteral("zhitu.example"), nullptr);
        QList<bool> answers;
        probe.start([&answers](bool yes) { answers << yes; });
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(answers[0], answered);
        QTest::qWait(50);
        QCOMPARE(answers.size(), 1);
    }
};

QTEST_MAIN(TestServerProbe)
#include "tst_serverprobe.moc"
