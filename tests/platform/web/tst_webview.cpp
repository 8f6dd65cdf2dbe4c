#include "platform/core/qttranslations.h"
#include "platform/web/apppages.h"
#include "platform/web/webengine.h"
#include "platform/web/webview.h"
#include "support/testdatadir.h"
#include "support/webtesting.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WebTesting;

namespace {

bool loadAndWait(WebView &view, const QString &html, const QUrl &base = {})
{
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadHtml(html, base);
    return finished.wait(kLoadTimeout) && finished.first().first().toBool();
}

} // namespace

class TestWebView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_data = std::make_unique<TestDataDir>();
        // Nothing of the engine runs until the first view is made.
        QVERIFY(!WebEngine::isStarted());
    }

    // The engine's own Chinese texts are read when the engine starts, not with Qt's base texts.
    void engineTextsComeWithTheEngine()
    {
        QVERIFY(QtTranslations::installChinese());
        const auto text = [] {
            return QCoreApplication::translate(
                "DownloadInterruptReason", "Access forbidden by the server");
        };
        QCOMPARE(text(), u"Access forbidden by the server"_s);
        QVERIFY(WebEngine::module());
        const QString translated = text();
        QVERIFY2(std::any_of(translated.cbegin(), translated.cend(),
                     [](QChar c) { return c.unicode() >= 0x4e00; }),
            qPrintable(translated));
    }

    void cleanup()
    {
        WebEngine::setSchemeHandler(WebEngine::kSlideImageHttpScheme, {});
        WebEngine::setExternalLinkHandler({});
    }

    void basePolicy_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<NavigationPolicy>("policy");
        const auto allow = NavigationPolicy::Allow;
        const auto refuse = NavigationPolicy::Refuse;
        const auto handle = NavigationPolicy::Handle;
        QTest::newRow("http") << u"http://example.com/a"_s << true << allow;
        QTest::newRow("https frame") << u"https://example.com/a"_s << false << allow;
        QTest::newRow("app page") << u"zhitu-app://bundle/ppt.html"_s << true << allow;
        QTest::newRow("slide picture") << u"image-cache-https://e.com/1.png"_s << false << allow;
        QTest::newRow("blank frame") << u"about:blank"_s << false << allow;
        QTest::newRow("file") << u"file:///etc/passwd"_s << true << refuse;
        QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << true << refuse;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << true << refuse;
        QTest::newRow("blob") << u"blob:https://e.com/1"_s << true << refuse;
        QTest::newRow("about other") << u"about:settings"_s << true << refuse;
        QTest::newRow("no scheme") << u"/relative/path"_s << true << refuse;
        QTest::newRow("app link") << u"qdweb://open?viewId=1&type=course"_s << true << handle;
        QTest::newRow("mail") << u"mailto:a@b.c"_s << true << handle;
        QTest::newRow("app link in a frame") << u"qdweb://open?viewId=1"_s << false << refuse;
    }
    void basePolicy()
    {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(NavigationPolicy, policy);
        QCOMPARE(WebView::basePolicy({QUrl(url), mainFrame, true}), policy);
    }

    // A refused address never reaches the engine: the view says so and reports a failed load.
    void refusedAddressesFailAtOnce()
    {
        WebView view;
        QVERIFY2(view.hasEngine(), qPrintable(view.engineError()));
        QVERIFY(WebEngine::isStarted());
        QSignalSpy refused(&view, &WebView::navigationRefused);
        QSignalSpy finished(&view, &WebView::loadFinished);
        view.load(QUrl(u"file:///etc/passwd"_s));
        QVERIFY(finished.wait(kLoadTimeout));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().toUrl(), QUrl(u"file:///etc/passwd"_s));
        QVERIFY(view.url().isEmpty() || view.url().scheme() != u"file");
    }

    // An app document is served through the app's scheme, so its size is not limited as an
    // inline HTML string's is; it is dropped when the view goes.
    void largeDocumentsLoad()
    {
        auto view = std::make_unique<WebView>();
        const QString body(3 * 1024 * 1024, u'a');
        QVERIFY(loadAndWait(*view,
            u"<html><head><meta charset='utf-8'><title>大页</title></head><body><div hidden>"_s
                + body + u"</div></body></html>"_s));
        QCOMPARE(view->title(), u"大页"_s);
        QCOMPARE(evaluate(view.get(), u"document.body.textContent.length"_s).toInt(), body.size());
        const QUrl document = view->url();
        QCOMPARE(document.scheme(), u"zhitu-app"_s);
        QVERIFY(AppPages::hasDocument(document));
        view.reset();
        QVERIFY(!AppPages::hasDocument(document));
    }

    // The requests of an app scheme reach its handler; without one they fail.
    void schemeHandlersAnswerTheirRequests()
    {
        QList<QUrl> asked;
        WebEngine::setSchemeHandler(WebEngine::kSlideImageHttpScheme,
            [&asked](const std::shared_ptr<WebSchemeRequest> &request) {
                asked.append(request->url());
                request->reply("image/png", pngOf({3, 2}, Qt::red));
            });
        WebView view;
        const QString page = u"<img id='a' src='image-cache-http://127.0.0.1:1/s/1.png'>"
                             u"<img id='b' src='image-cache-https://127.0.0.1:1/s/2.png'>"_s;
        QVERIFY(loadAndWait(view, page));
        QCOMPARE(evaluate(&view, u"document.getElementById('a').naturalWidth"_s).toInt(), 3);
        QCOMPARE(evaluate(&view, u"document.getElementById('b').naturalWidth"_s).toInt(), 0);
        QCOMPARE(asked, QList<QUrl>({QUrl(u"image-cache-http://127.0.0.1:1/s/1.png"_s)}));
    }

    // A link out of the page goes to the app's URL handling, and the page stays; a screen's
    // check sees every navigation, knows a click from a script, and may keep the page from
    // following a link.
    void linksOutOfThePageGoToTheApp()
    {
        QList<QUrl> handedOver;
        WebEngine::setExternalLinkHandler(
            [&handedOver](const QUrl &url) { handedOver.append(url); });
        WebView view;
        view.resize(375, 300);
        view.show();
        QList<WebNavigation> seen;
        view.setNavigationCheck([&seen](const WebNavigation &navigation) {
            seen.append(navigation);
            return navigation.url.host() == u"blocked.invalid" ? NavigationPolicy::Refuse
                                                               : NavigationPolicy::Allow;
        });
        QVERIFY(loadAndWait(view,
            u"<title>p</title><body style='margin:0'>"
            u"<a id='web' href='http://blocked.invalid/' style='display:block;height:100px'>站</a>"
            u"<a id='app' href='qdweb://open?viewId=7&type=course'>课</a></body>"_s));
        const QUrl page = view.url();

        // The learner clicks the first link: the check refuses it.
        const QPoint point(50, 50);
        QWidget *surface = view.childAt(point);
        QVERIFY(surface);
        QTRY_VERIFY_WITH_TIMEOUT(surface->isVisible(), kLoadTimeout);
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->mapFrom(&view, point));
        QTRY_VERIFY_WITH_TIMEOUT(
            !seen.isEmpty() && seen.last().url.host() == u"blocked.invalid", kLoadTimeout);
        QVERIFY(seen.last().userClick);
        QVERIFY(seen.last().mainFrame);

        // A script follows the app link, then sends a mail: both reach the app.
        evaluate(&view, u"document.getElementById('app').click()"_s);
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 1, kLoadTimeout);
        QCOMPARE(handedOver.first(), QUrl(u"qdweb://open?viewId=7&type=course"_s));
        evaluate(&view, u"location.href = 'mailto:a@b.c'"_s);
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 2, kLoadTimeout);
        QCOMPARE(handedOver.last(), QUrl(u"mailto:a@b.c"_s));
        QCOMPARE(view.url(), page);
        QCOMPARE(view.title(), u"p"_s);
    }

    // The app's world shares the page's document but not its script: neither side sees the
    // other's variables, and the app's script runs again for each later document, before the
    // page's own.
    void appWorldIsOutOfThePagesReach()
    {
        WebView view;
        view.setAppWorldScript(u"var appSecret = 'k'; "
                               u"document.addEventListener('DOMContentLoaded', function () {"
                               u" document.body.setAttribute('data-app', typeof pageValue); });"_s);
        const QString page = u"<body><script>var pageValue = 1;"
                             u"document.title = 'app:' + typeof appSecret;</script></body>"_s;
        QVERIFY(loadAndWait(view, page));
        QCOMPARE(view.title(), u"app:undefined"_s);
        QCOMPARE(evaluate(&view, u"typeof pageValue"_s).toString(), u"number"_s);
        QCOMPARE(evaluate(&view, u"document.body.getAttribute('data-app')"_s).toString(),
            u"undefined"_s);
        QVariant inApp;
        bool done = false;
        view.runAppWorldJavaScript(u"appSecret + document.title"_s, &view, [&](const QVariant &v) {
            inApp = v;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, kLoadTimeout);
        QCOMPARE(inApp.toString(), u"kapp:undefined"_s);

        view.setAppWorldScript({});
        QVERIFY(loadAndWait(view, page));
        QCOMPARE(evaluate(&view, u"document.body.getAttribute('data-app')"_s), QVariant());
    }

    // A script of the app's world posts texts to the app, also before the channel is open; the
    // page's own script finds no channel in its world and sees none of it, though it does see
    // the navigations that the app's world starts.
    void appWorldPostsReachOnlyTheApp()
    {
        WebView view;
        QStringList posted;
        view.setAppWorldMessageHandler([&posted](const QString &text) { posted.append(text); });
        view.setAppWorldScript(u"zhituApp.post('早');"
                               u"document.addEventListener('DOMContentLoaded', function () {"
                               u" zhituApp.post(document.title); });"_s);
        QVERIFY(loadAndWait(view,
            u"<title>页</title><body><script>var seen = [];"
            u"navigation.addEventListener('navigate', function (e) {"
            u" seen.push(e.destination.url); });</script></body>"_s));
        QTRY_COMPARE_WITH_TIMEOUT(posted, QStringList({u"早"_s, u"页"_s}), kLoadTimeout);
        view.runAppWorldJavaScript(u"zhituApp.post(42); location.hash = 'x';"_s, &view);
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 3, kLoadTimeout);
        QCOMPARE(posted.last(), u"42"_s);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(&view, u"seen.join(' ')"_s).toString(), view.url().toString(), kLoadTimeout);
        QCOMPARE(evaluate(&view, u"typeof qt + ' ' + typeof zhituApp"_s).toString(),
            u"undefined undefined"_s);
    }

    // A link that would open a window opens its page in the same view, after the same check.
    void windowsOpenInTheSameView()
    {
        const QUrl second = AppPages::storeDocument("<title>second</title>");
        WebView view;
        view.resize(375, 300);
        view.show();
        QList<WebNavigation> seen;
        view.setNavigationCheck([&seen](const WebNavigation &navigation) {
            seen.append(navigation);
            return NavigationPolicy::Allow;
        });
        QVERIFY(loadAndWait(view,
            u"<title>first</title><body style='margin:0'><a target='_blank' href='"_s
                + second.toString() + u"' style='display:block;height:100px'>下一页</a>"_s));
        QWidget *surface = view.childAt(50, 50);
        QVERIFY(surface);
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->mapFrom(&view, QPoint(50, 50)));
        QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"second"_s, kLoadTimeout);
        QCOMPARE(view.url(), second);
        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen.at(1).url, second);
        QVERIFY(seen.at(1).userClick);
        AppPages::removeDocument(second);
    }

private:
    std::unique_ptr<TestDataDir> m_data;
};

ZHITU_WEB_TEST_MAIN(TestWebView)
#include "tst_webview.moc"
