#include "learning/slides/slideimageurl.h"
#include "learning/slides/webviewurlprotocol.h"
#include "platform/image/webimageloader.h"
#include "support/testserver.h"
#include "support/waits.h"
#include "support/webtesting.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A request of the slide-image scheme as the web engine hands it over, keeping its answer.
class FakeRequest final : public WebSchemeRequest
{
public:
    explicit FakeRequest(const QString &url)
        : m_url(url)
    { }
    QUrl url() const override { return m_url; }
    QByteArray method() const override { return "GET"; }
    bool isActive() const override { return active; }
    void reply(const QByteArray &type, const QByteArray &data) override
    {
        ++answers;
        mimeType = type;
        body = data;
    }
    void fail(Failure f) override
    {
        ++answers;
        failure = f;
    }

    bool active = true;
    int answers = 0;
    QByteArray mimeType;
    QByteArray body;
    std::optional<Failure> failure;

private:
    QUrl m_url;
};

std::shared_ptr<FakeRequest> ask(const QString &url, WebImageLoader *loader)
{
    auto request = std::make_shared<FakeRequest>(url);
    WebViewUrRLProtocol::startLoading(request, loader);
    return request;
}

bool waitForAnswer(const std::shared_ptr<FakeRequest> &request)
{
    return QTest::qWaitFor([&] { return request->answers > 0; }, TestWaits::kHangMs);
}

QSize pngSize(const QByteArray &png)
{
    return QImage::fromData(png, "PNG").size();
}

} // namespace

class TestWebViewUrRLProtocol final : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_cacheDir = std::make_unique<QTemporaryDir>();
        m_loader = std::make_unique<WebImageLoader>(m_cacheDir->path());
        m_server = std::make_unique<TestServer>();
    }
    void cleanup()
    {
        m_loader.reset();
        m_server.reset();
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << u"image-cache-http://h.cn/s/1.png"_s << true
                              << u"http://h.cn/s/1.png"_s;
        QTest::newRow("https with query") << u"image-cache-https://h.cn:8443/1.png?v=2"_s << true
                                          << u"https://h.cn:8443/1.png?v=2"_s;
        // Every occurrence goes, as the page's address was built by writing the prefix in front.
        QTest::newRow("prefix inside")
            << u"image-cache-http://h.cn/image-cache-1.png"_s << true << u"http://h.cn/1.png"_s;
        QTest::newRow("plain web address") << u"http://h.cn/1.png"_s << false << QString();
        QTest::newRow("no host") << u"image-cache-http:///etc/passwd"_s << true << QString();
        QTest::newRow("file behind the prefix")
            << u"image-cache-file:///etc/passwd"_s << true << QString();
    }
    // Only prefixed addresses are handled, and only ever as http or https with a host.
    void addresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, handled);
        QFETCH(QString, address);
        QCOMPARE(WebViewUrRLProtocol::canInitWithRequest(QUrl(url)), handled);
        if (handled)
            QCOMPARE(WebViewUrRLProtocol::canonicalRequestForRequest(QUrl(url)), QUrl(address));
        if (address.isEmpty()) {
            const auto request = ask(url, m_loader.get());
            QCOMPARE(request->answers, 1);
            QCOMPARE(request->failure, WebSchemeRequest::Failure::Denied);
        }
    }

    // A picture the course screen prefetched (its bytes on disk under the key of its encoded
    // address) is shown with no network, as a PNG; it joins the memory tier on the way.
    void prefetchedPictureNeedsNoNetwork_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain name") << u"/slides/1.jpg"_s;
        QTest::newRow("Chinese name with a space") << u"/slides/安全 第1页.jpg"_s;
    }
    void prefetchedPictureNeedsNoNetwork()
    {
        QFETCH(QString, path);
        const QString entry = m_server->origin() + path;
        const QString key = WebViewUrRLProtocol::cacheUniqKey(QUrl(entry));
        QImage jpeg(64, 48, QImage::Format_RGB32);
        jpeg.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(jpeg.save(&buffer, "JPG"));
        QVERIFY(m_loader->diskCache().store(key, bytes));

        const auto request = ask(SlideImageUrl::forEntry(entry), m_loader.get());
        QVERIFY(waitForAnswer(request));
        QCOMPARE(request->mimeType, QByteArray("image/png"));
        QCOMPARE(pngSize(request->body), QSize(64, 48));
        QCOMPARE(m_server->count(), 0);
        QVERIFY(m_loader->memoryCache().contains(key));
    }

    // The first request fetches the picture and keeps it under the slide key; the second is
    // answered from the cache without a request to the server.
    void firstFetchIsKeptForTheNext()
    {
        m_server->setReply(
            u"/slides/2.png"_s, {200, "image/png", WebTesting::pngOf({30, 20}, Qt::green)});
        const QString entry = m_server->origin() + u"/slides/2.png"_s;

        const auto first = ask(SlideImageUrl::forEntry(entry), m_loader.get());
        QVERIFY(waitForAnswer(first));
        QCOMPARE(pngSize(first->body), QSize(30, 20));
        QCOMPARE(m_server->count(), 1);
        const QString key = SlideImageUrl::cacheKey(entry);
        QVERIFY(m_loader->memoryCache().contains(key));
        QVERIFY(m_loader->diskCache().contains(key));

        m_loader->memoryCache().clear(); // the next run of the app: only the disk remains
        const auto second = ask(SlideImageUrl::forEntry(entry), m_loader.get());
        QVERIFY(waitForAnswer(second));
        QCOMPARE(pngSize(second->body), QSize(30, 20));
        QCOMPARE(m_server->count(), 1);
    }

    // A picture that cannot be had fails the request and leaves nothing cached.
    void failedPictureIsNotCached_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << QByteArray("gone");
        QTest::newRow("not a picture") << 200 << QByteArray("<html>hello</html>");
    }
    void failedPictureIsNotCached()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->setReply(u"/slides/3.png"_s, {status, "image/png", body});
        const QString entry = m_server->origin() + u"/slides/3.png"_s;
        const auto request = ask(SlideImageUrl::forEntry(entry), m_loader.get());
        QVERIFY(waitForAnswer(request));
        QCOMPARE(request->failure, WebSchemeRequest::Failure::Failed);
        QVERIFY(request->body.isEmpty());
        const QString key = SlideImageUrl::cacheKey(entry);
        QVERIFY(!m_loader->memoryCache().contains(key));
        QVERIFY(!m_loader->diskCache().contains(key));
    }

    // A request the page gave up on before its picture was found fetches nothing.
    void abandonedRequestFetchesNothing()
    {
        const QString entry = m_server->origin() + u"/slides/4.png"_s;
        auto request = std::make_shared<FakeRequest>(SlideImageUrl::forEntry(entry));
        request->active = false;
        WebViewUrRLProtocol::startLoading(request, m_loader.get());
        QTRY_COMPARE_WITH_TIMEOUT(
            m_loader->findChildren<WebViewUrRLProtocol *>().size(), 0, TestWaits::kHangMs);
        QCOMPARE(m_server->count(), 0);
        QCOMPARE(m_loader->pendingCount(), 0);
    }

    // Screens register the protocol while they exist; one leaving keeps the other served.
    void registrationsAreCounted()
    {
        QVERIFY(!WebViewUrRLProtocol::isRegistered());
        auto course = std::make_unique<WebViewUrRLProtocol::Registration>();
        auto downloads = std::make_unique<WebViewUrRLProtocol::Registration>();
        downloads.reset();
        QVERIFY(WebViewUrRLProtocol::isRegistered());
        course.reset();
        QVERIFY(!WebViewUrRLProtocol::isRegistered());
    }

private:
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    std::unique_ptr<WebImageLoader> m_loader;
    std::unique_ptr<TestServer> m_server;
};

QTEST_MAIN(TestWebViewUrRLProtocol)
#include "tst_webviewurlprotocol.moc"
