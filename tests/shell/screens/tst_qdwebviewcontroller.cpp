/*
 * Tests the web page screen against a local test server. A web segue pushes the screen, which
 * loads and draws the server's page and logs its page name. Page script finds no app bridge
 * objects, cannot fetch local files, and can leave the page only through a link that goes to the
 * engine's external link handler. Addresses with file, data or javascript schemes show the error
 * placeholder and create no web view. A DesktopCatcher registered for several schemes records any
 * URL that would reach the desktop's handlers, so tests can check that none did.
 */
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "platform/web/webengine.h"
#include "platform/web/webview.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/qdsegues.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/screens/qdwebviewcontroller.h"
#include "shell/screens/registershellscreens.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "support/fakes/fakeclients.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/webtesting.h"

#include <QDesktopServices>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace WebTesting;

// An empty screen whose class name is the key under which the web push segue is registered.
class WebTestScreen final : public QDViewController
{
    Q_OBJECT
};

// Catches whatever would be handed to the desktop's URL handlers.
class DesktopCatcher final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by its name, open, with each URL it hands over.
    void open(const QUrl &url) { opened << url; }
};

namespace {

// The schemes the catcher claims: the app's qdweb links, mailto and local files.
const QStringList kDesktopSchemes {u"qdweb"_s, u"mailto"_s, u"file"_s};

// Scans the area inclusively and returns at the first pixel darker than 60 on the 0 to 255
// lightness scale; an empty area gives false.
bool hasDarkPixel(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y).lightness() < 60)
                return true;
        }
    }
    return false;
}

} // namespace

class TestQDWebViewController final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        m_data = std::make_unique<TestDataDir>();
        registerShellScreens();
        // The handlers are registered for the whole test case and removed in cleanupTestCase,
        // since QDesktopServices keeps them for the whole process.
        for (const QString &scheme : kDesktopSchemes)
            QDesktopServices::setUrlHandler(scheme, &m_desktop, "open");
    }
    void cleanupTestCase()
    {
        for (const QString &scheme : kDesktopSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init()
    {
        m_analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
    }
    void cleanup()
    {
        // Clearing the handler keeps a lambda that captured a test's local list from being called
        // after that test ends.
        WebEngine::setExternalLinkHandler({});
        Services::reset();
    }

    // A web segue pushes the page screen, which renders the server's page and logs its page.
    void rendersAPageOfTheServer()
    {
        TestServer server;
        server.setReply(u"/page"_s,
            {200, "text/html; charset=utf-8",
                "<html><head><title>期刊</title></head>"
                "<body style='margin:0;background:#22aa66'><h1>第一期</h1></body></html>"});
        const QString address = server.origin() + u"/page"_s;
        QDSegues::registerWebPush(u"WebTestScreen"_s, address);
        auto *screen = new WebTestScreen;
        Phone phone(screen);
        // The segue is named by the address registered above, which picks the web push.
        QVERIFY(screen->performSegue(address, nullptr));
        auto *page = qobject_cast<QDWebViewController *>(phone.nav->topViewController());
        QVERIFY(page);
        QVERIFY(page->webView());
        // The spy is made after the push, so the load is waited on here.
        QSignalSpy loaded(page->webView(), &WebView::loadFinished);
        QVERIFY(loaded.wait(kLoadTimeout));
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(page->webView()->title(), u"期刊"_s);
        QCOMPARE(m_analytics->calls.last(), u"begin:报刊杂志"_s);
        // The page is drawn, not only loaded: its background fills the screen's lower part and
        // its heading stands in dark text at the top.
        QTRY_COMPARE_WITH_TIMEOUT(
            page->grab().toImage().pixelColor(page->width() / 2, page->height() - 20),
            QColor(0x22, 0xaa, 0x66), kLoadTimeout);
        // The dark heading must appear within the top 60 pixels.
        QTRY_VERIFY_WITH_TIMEOUT(
            hasDarkPixel(page->grab().toImage(), QRect(0, 0, page->width(), 60)), kLoadTimeout);
        // The placeholder either was never created or is hidden.
        QVERIFY(!errorView(page) || !errorView(page)->isVisible());
        QVERIFY(phone.window.grab().save(u"web-page.png"_s));
    }

    // The page's script finds nothing of the app, cannot read files and cannot leave for a
    // local address; its only way out is a link, which reaches the app's URL handling and
    // never the desktop.
    void pageScriptReachesOnlyLinks()
    {
        TestServer server;
        server.setReply(u"/page"_s,
            {200, "text/html; charset=utf-8", R"(<html><head><title>start</title></head><body>
<a id='app' href='qdweb://open?viewId=7&type=course'>课</a>
<script>
var found = [typeof qt, typeof window.qt, typeof navigator.qtWebChannelTransport].join(',');
fetch('file:///etc/hostname')
  .then(function () { return 'read'; }, function () { return 'blocked'; })
  .then(function (file) {
    document.title = found + ';' + file;
    location.href = 'file:///etc/passwd';
  });
</script></body></html>)"});
        // The page's external link handler appends each URL it receives here, in place of the
        // desktop.
        QList<QUrl> handedOver;
        WebEngine::setExternalLinkHandler([&handedOver](const QUrl &url) { handedOver << url; });
        auto *page = new QDWebViewController;
        page->setUrl(QUrl(server.origin() + u"/page"_s));
        Phone phone(page);
        QVERIFY(page->webView());
        // The script writes the three typeof results and the fetch outcome into the title;
        // undefined three times and blocked show that it reached neither the app nor the file.
        QTRY_COMPARE_WITH_TIMEOUT(
            page->webView()->title(), u"undefined,undefined,undefined;blocked"_s, kLoadTimeout);

        bool clicked = false;
        // The click runs in the page; the callback only marks that the script ran.
        page->webView()->runJavaScript(u"document.getElementById('app').click()"_s, page,
            [&clicked](const QVariant &) { clicked = true; });
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 1, kLoadTimeout);
        QVERIFY(clicked);
        QCOMPARE(handedOver.first(), QUrl(u"qdweb://open?viewId=7&type=course"_s));
        // The address is unchanged, so neither the link nor the script's move to a file address
        // left the page.
        QCOMPARE(page->webView()->url(), QUrl(server.origin() + u"/page"_s));
        // The qdweb link went to the app handler and never reached the desktop.
        QVERIFY(m_desktop.opened.isEmpty());
    }

    // An address of a scheme the screen may not open shows the error placeholder and starts
    // nothing.
    void refusesLocalAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s;
    }
    void refusesLocalAddresses()
    {
        QFETCH(QString, address);
        auto *page = new QDWebViewController;
        page->setUrl(QUrl(address));
        Phone phone(page);
        // A refused address creates no web view at all, so nothing is loaded.
        QVERIFY(!page->webView());
        QVERIFY(errorView(page));
        QVERIFY(errorView(page)->isVisible());
        // Every refused scheme shows the same fixed message.
        QCOMPARE(errorView(page)->msg(), u"网页无法打开"_s);
        QVERIFY(m_desktop.opened.isEmpty());
    }

private:
    std::unique_ptr<TestDataDir> m_data;
    FakeAnalyticsClient *m_analytics = nullptr;
    DesktopCatcher m_desktop;
};

ZHITU_WEB_TEST_MAIN(TestQDWebViewController)
#include "tst_qdwebviewcontroller.moc"
