// Attachments over HTTP: where they may go in the clear and how much of them is taken.
#include "platform/messaging/chatserversettings.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Answers every connection with a body of `size` bytes and no declared length (the end of the
// body is the end of the connection), as a host that hides what it sends.
class UndeclaredLengthServer final : public QTcpServer
{
public:
    explicit UndeclaredLengthServer(qint64 size)
        : m_size(size)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, size = m_size] {
                socket->readAll();
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: audio/amr\r\n\r\n");
                socket->write(QByteArray(size, 'a'));
                socket->disconnectFromHost();
            });
        });
    }
    QString origin() const { return u"http://127.0.0.1:%1"_s.arg(serverPort()); }

private:
    qint64 m_size;
};

MessagingError fetch(
    HttpAttachmentTransfer &transfer, const QUrl &url, const QString &path, qint64 maxBytes)
{
    QObject context;
    std::optional<MessagingError> answer;
    transfer.download(url, path, maxBytes, &context, [&](const MessagingError &e) { answer = e; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs))
        return MessagingError(MessagingError::Timeout, u"no answer"_s);
    return *answer;
}

} // namespace

class TestAttachmentTransfer : public QObject
{
    Q_OBJECT
private slots:
    void onlyThisMachineIsLoopback_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("thisMachine");
        QTest::newRow("127.0.0.1") << u"127.0.0.1"_s << true;
        QTest::newRow("127.0.0.2") << u"127.0.0.2"_s << true;
        QTest::newRow("::1") << u"::1"_s << true;
        QTest::newRow("localhost") << u"localhost"_s << true;
        QTest::newRow("LOCALHOST") << u"LOCALHOST"_s << true;
        QTest::newRow("documentation address") << u"192.0.2.10"_s << false;
        QTest::newRow("documentation v6") << u"2001:db8::1"_s << false;
        QTest::newRow("localhost.example") << u"localhost.example"_s << false;
        QTest::newRow("a name") << u"im.kivanto.com"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    // The chat link and the upload host follow one rule: unencrypted only on this machine.
    void onlyThisMachineIsLoopback()
    {
        QFETCH(QString, host);
        QFETCH(bool, thisMachine);
        QCOMPARE(ChatServerSettings::isThisMachine(host), thisMachine);
        ChatServerSettings settings;
        settings.host = host;
        QCOMPARE(settings.isLoopback(), thisMachine);

        QUrl plain;
        plain.setScheme(u"http"_s);
        plain.setHost(host);
        plain.setPath(u"/chat/"_s);
        QCOMPARE(ChatServerSettings::isAcceptableUploadUrl(plain), thisMachine);
        QUrl secure = plain;
        secure.setScheme(u"https"_s);
        QVERIFY(host.isEmpty() || ChatServerSettings::isAcceptableUploadUrl(secure));

        // An upload host in the clear elsewhere takes nothing and gives nothing.
        HttpAttachmentTransfer transfer(plain);
        QCOMPARE(transfer.isAllowedSource(plain.resolved(QUrl(u"files/1"_s))), thisMachine);
    }

    void downloadsStopAtTheirLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("taken");
        QTest::newRow("declared, at the limit") << qint64(1000) << true << true;
        QTest::newRow("declared, past the limit") << qint64(1001) << true << false;
        QTest::newRow("undeclared, at the limit") << qint64(1000) << false << true;
        QTest::newRow("undeclared, far past the limit") << qint64(5'000'000) << false << false;
    }

    // Past the limit a download fails and leaves no file: by the length the host declares, or
    // by the bytes that came when it declares none.
    void downloadsStopAtTheirLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, declared);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"clip.amr"_s);
        TestServer server;
        UndeclaredLengthServer hidden(size);
        server.setReply(u"/chat/files/1"_s, {200, "audio/amr", QByteArray(size, 'a')});
        const QString origin = declared ? server.origin() : hidden.origin();
        HttpAttachmentTransfer transfer(QUrl(origin + u"/chat/"_s));

        const MessagingError e = fetch(transfer, QUrl(origin + u"/chat/files/1"_s), path, 1000);
        QCOMPARE(e.ok(), taken);
        QCOMPARE(QFile::exists(path), taken);
        if (taken)
            QCOMPARE(QFile(path).size(), size);
    }
};

QTEST_GUILESS_MAIN(TestAttachmentTransfer)
#include "tst_attachmenttransfer.moc"
