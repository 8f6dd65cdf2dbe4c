#include "api/net/qdmapinet.h"
#include "kit/net/sxnet.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/qttranslations.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What the learner reads after a request to the main server fails.
struct Answer
{
    int calls = 0;
    QString text;
    QDComplete<QJsonValue> recorder()
    {
        return [this](SXNetOperation *, const QJsonValue &, const QString &t) {
            ++calls;
            text = t;
        };
    }
};

bool hasLatinLetters(const QString &text)
{
    for (const QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return true;
    }
    return false;
}

// A client like the main server's, except that it takes any certificate: the kit's switch.
class TrustingClient final : public QDNetBase
{
public:
    explicit TrustingClient(QString base)
        : m_base(std::move(base))
    { }
    QString ApiServer() const override { return m_base; }
    bool allowInvalidHttps() const override { return true; }

private:
    QString m_base;
};

// The one request of the kit still under way (POSTs' connections are the manager's children).
QNetworkReply *unfinishedReply()
{
    const QList<QNetworkReply *> replies = SXNet::networkManager()->findChildren<QNetworkReply *>();
    QNetworkReply *found = nullptr;
    for (QNetworkReply *reply : replies) {
        if (reply->isFinished())
            continue;
        if (found)
            return nullptr;
        found = reply;
    }
    return found;
}

} // namespace

// Failed requests tell the learner why in Chinese: Qt's own texts from its catalogue, the
// request layer's own texts, never English.
class TstErrorTexts final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_dir;

    void pointMainServerAt(const QString &base)
    {
        AppDirs::settings()->setValue(u"servers/main"_s, base);
    }

private slots:
    void initTestCase() { QVERIFY(QtTranslations::installChinese()); }
    void init() { m_dir = std::make_unique<TestDataDir>(); }
    void cleanup()
    {
        Clock::setReal();
        m_dir.reset();
    }

    void transportFailuresReadInChinese_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("expected"); // the text, or a part of it
        QTest::newRow("refused") << u"refused"_s << u"连接被拒绝"_s;
        QTest::newRow("time-out") << u"timeout"_s << u"网络操作超时"_s;
        QTest::newRow("self-signed certificate") << u"certificate"_s << u"证书是自签名的"_s;
        QTest::newRow("server error") << u"json500"_s << u"请求失败（500）"_s;
        QTest::newRow("not json") << u"html200"_s << u"请求失败：服务器返回的内容无法识别"_s;
        QTest::newRow("broken json") << u"brokenJson"_s << u"未能读取数据，因为它的格式不正确。"_s;
    }
    void transportFailuresReadInChinese()
    {
        QFETCH(QString, failure);
        QFETCH(QString, expected);
        TestServer server;
        QTcpServer silent; // accepts and never answers
        server.setReply(u"/api/module_list"_s, {200, "application/json", R"({"ret":0})"});
        if (failure == u"refused") {
            pointMainServerAt(u"http://127.0.0.1:1/api/"_s); // nothing listens on port 1
        } else if (failure == u"timeout") {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            pointMainServerAt(u"http://127.0.0.1:%1/api/"_s.arg(silent.serverPort()));
            Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        } else if (failure == u"certificate") {
            server.useSelfSignedCertificate();
            pointMainServerAt(server.baseUrl());
        } else {
            const QHash<QString, TestServer::Reply> replies {
                {u"json500"_s, {500, "application/json", R"({"ret":1,"msg":"Internal error"})"}},
                {u"html200"_s, {200, "text/html", "<p>maintenance</p>"}},
                {u"brokenJson"_s, {200, "application/json", R"({"ret":)"}},
            };
            server.setReply(u"/api/module_list"_s, replies.value(failure));
            pointMainServerAt(server.baseUrl());
        }

        Answer answer;
        QDMapiNet::getModuleList(this, answer.recorder());
        if (failure == u"timeout") {
            QVERIFY(silent.waitForNewConnection(TestWaits::kHangMs));
            QTest::qWait(20);
            QCOMPARE(answer.calls, 0); // nothing has timed out while the clock stands
            Clock::advance(SXNet::kTransferTimeout + 1s);
        }
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, TestWaits::kTryMs);
        QVERIFY2(answer.text.contains(expected), qPrintable(answer.text));
        if (failure != u"certificate") // "SSL" is the one Latin word Qt's Chinese text keeps
            QVERIFY2(!hasLatinLetters(answer.text), qPrintable(answer.text));
    }

    // Certificates are checked unless a client turns the kit's switch on; nothing else can.
    void onlyTheKitsSwitchAcceptsAnUntrustedCertificate()
    {
        TestServer server;
        server.useSelfSignedCertificate();
        server.setJson(u"/api/module_list"_s, R"({"ret":0})");
        pointMainServerAt(server.baseUrl());

        Answer checked;
        QDMapiNet::getModuleList(this, checked.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(checked.calls, 1, TestWaits::kTryMs);
        QVERIFY(!checked.text.isNull());
        QCOMPARE(server.count(), 0);

        Answer trusting;
        const TrustingClient client(server.baseUrl());
        client.get(u"module_list"_s, {}, this,
            QDNetBase::deliver(trusting.recorder(),
                [](const QJsonValue &reply, const QString &) { return reply; }));
        QTRY_COMPARE_WITH_TIMEOUT(trusting.calls, 1, TestWaits::kTryMs);
        QCOMPARE(trusting.text, QString());
        QCOMPARE(server.count(), 1);
    }

    // A time-out is counted from the last byte that moved, not from the start of the request.
    void timeOutRestartsWhileBytesMove()
    {
        QTcpServer slow;
        QVERIFY(slow.listen(QHostAddress::LocalHost, 0));
        pointMainServerAt(u"http://127.0.0.1:%1/api/"_s.arg(slow.serverPort()));
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        Answer answer;
        QDMapiNet::getModuleList(this, answer.recorder());
        QVERIFY(slow.waitForNewConnection(TestWaits::kHangMs));
        QTcpSocket *socket = slow.nextPendingConnection();
        QNetworkReply *reply = unfinishedReply();
        QVERIFY(reply);
        QSignalSpy bytesIn(reply, &QNetworkReply::readyRead);
        Clock::advance(40s);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                      "Content-Length: 9\r\n\r\n{\"ret\":");
        socket->flush();
        // The first bytes arrive 40 s after the start; the request's own watch hears of them
        // first, as it was connected before this spy.
        QVERIFY(bytesIn.wait(TestWaits::kTryMs));
        Clock::advance(40s); // 80 s after the start, 40 s after the last bytes
        QTest::qWait(20);
        QVERIFY2(answer.calls == 0, qPrintable(answer.text));
        socket->write("0}");
        socket->flush();
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, TestWaits::kTryMs);
        QCOMPARE(answer.text, QString());
    }
};

QTEST_MAIN(TstErrorTexts)
#include "tst_errortexts.moc"
