#include "learning/slides/pptview.h"
#include "learning/slides/slideimageurl.h"
#include "learning/slides/webviewurlprotocol.h"
#include "platform/core/notificationcenter.h"
#include "platform/image/webimageloader.h"
#include "platform/web/webengine.h"
#include "platform/web/webview.h"
#include "shell/widgets/xbutton.h"
#include "support/testdatadir.h"
#include "support/webtesting.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace WebTesting;

namespace {

// Counts the slide panel's notifications by name.
struct Notes
{
    Notes()
    {
        for (const QString &name : {u"CLICKPPT"_s, u"CLICKPPTBUTTONNO"_s, u"CLICKPPTBUTTONYES"_s}) {
            NotificationCenter::defaultCenter()->addObserver(name, &context,
                [this](const NotificationCenter::Notification &n) { posted << n.name; });
        }
    }
    QObject context;
    QStringList posted;
};

} // namespace

class TestPPTView final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_data = std::make_unique<TestDataDir>(); }
    void cleanup() { WebEngine::setSchemeHandler(WebEngine::kSlideImageHttpScheme, {}); }

    // Each entry becomes a line of the page's script, the prefix written directly before the
    // entry's text, as a string literal that no entry can break out of.
    void slideScriptHoldsEachEntry()
    {
        QCOMPARE(PPTView::slideScript({u"http://a/1.png"_s, u"b/2.png"_s}),
            u"var slide = new Array();\n"
            u"slide[0] = \"image-cache-http://a/1.png\";\n"
            u"slide[1] = \"image-cache-b/2.png\";\n"_s);
        const QString hostile = u"x';alert(1);'\"</script><script>alert(2)</script>\\"_s;
        const QString script = PPTView::slideScript({hostile});
        QVERIFY(!script.contains(u"</"));
        QVERIFY(!script.contains(u"<script"));
        QCOMPARE(script.count(u'\n'), 2);
    }

    // Without slides there is no toggle button, and a touch still reaches the player.
    void touchesReachThePlayer()
    {
        Notes notes;
        PPTView panel;
        panel.resize(667, 375);
        panel.setImages({});
        panel.show();
        QVERIFY(!panel.toggleButton()->isVisible());
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(notes.posted, QStringList {u"CLICKPPT"_s});
        QVERIFY(!panel.webView());
    }

    // The toggle opens the slide page over the video: the page holds the slides (an entry with
    // quotes and markup arrives intact), opens at the position asked for and shows its
    // pictures through the slide-image scheme. Closing hides it; opening again reloads it.
    void togglesTheSlidePage()
    {
        QList<QUrl> asked;
        WebEngine::setSchemeHandler(WebEngine::kSlideImageHttpScheme,
            [&asked](const std::shared_ptr<WebSchemeRequest> &request) {
                asked << request->url();
                request->reply("image/png", pngOf({40 + int(asked.size()), 30}, Qt::blue));
            });
        Notes notes;
        PPTView panel;
        panel.resize(667, 375);
        const QString odd = u"http://127.0.0.1:1/it's \"</script>.png"_s;
        panel.setImages({u"http://127.0.0.1:1/s/1.png"_s, odd, u"http://127.0.0.1:1/s/3.png"_s});
        panel.positionCallBack = [] { return qint64(1); };
        panel.show();
        QVERIFY(panel.toggleButton()->isVisible());
        QCOMPARE(panel.toggleButton()->geometry(), QRect(667 - 20 - 40, 375 / 2 + 20, 40, 40));

        QTest::mouseClick(panel.toggleButton(), Qt::LeftButton);
        QCOMPARE(notes.posted, QStringList {u"CLICKPPTBUTTONNO"_s});
        WebView *page = panel.webView();
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QCOMPARE(page->geometry(), panel.rect());
        QSignalSpy loaded(page, &WebView::loadFinished);
        QVERIFY(loaded.wait(kLoadTimeout));
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(evaluate(page, u"slide.length"_s).toInt(), 3);
        QCOMPARE(evaluate(page, u"slide[1]"_s).toString(), u"image-cache-"_s + odd);
        QCOMPARE(evaluate(page, u"slidePage.current()"_s).toInt(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(page, u"document.querySelectorAll('.page')[2].firstChild.naturalWidth"_s)
                    .toInt()
                > 0,
            kLoadTimeout);
        QVERIFY(asked.contains(QUrl(u"image-cache-http://127.0.0.1:1/s/3.png"_s)));

        QTest::mouseClick(panel.toggleButton(), Qt::LeftButton);
        QVERIFY(!page->isVisible());
        QCOMPARE(notes.posted.last(), u"CLICKPPTBUTTONYES"_s);
        QTest::mouseClick(panel.toggleButton(), Qt::LeftButton);
        QCOMPARE(panel.webView(), page);
        QVERIFY(loaded.wait(kLoadTimeout));
        QCOMPARE(notes.posted,
            QStringList({u"CLICKPPTBUTTONNO"_s, u"CLICKPPTBUTTONYES"_s, u"CLICKPPTBUTTONNO"_s}));
        QVERIFY(panel.grab().save(u"slide-page.png"_s));
    }

    // With the app's own slide-image protocol: a slide the course screen cached under its key
    // shows on the page, and one that is neither cached nor reachable shows as missing.
    void cachedSlideShowsOnThePage()
    {
        const QString cached = u"http://127.0.0.1:1/course/7/slide-1.png"_s;
        QImage picture(48, 36, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        WebImageLoader::shared()->memoryCache().insert(
            SlideImageUrl::cacheKey(cached), WebImage {picture, {}, 0});
        WebViewUrRLProtocol::Registration registration;
        PPTView panel;
        panel.resize(667, 375);
        panel.setImages({cached, u"http://127.0.0.1:1/course/7/slide-2.png"_s});
        panel.show();
        QTest::mouseClick(panel.toggleButton(), Qt::LeftButton);
        QSignalSpy loaded(panel.webView(), &WebView::loadFinished);
        QVERIFY(loaded.wait(kLoadTimeout));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(panel.webView(), u"document.querySelector('.page img').naturalWidth"_s)
                .toInt(),
            48, kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(panel.webView(),
                u"document.querySelectorAll('.page')[1].classList.contains('missing')"_s)
                .toBool(),
            kLoadTimeout);
        QVERIFY(panel.grab().save(u"slide-page-cached.png"_s));
    }

private:
    std::unique_ptr<TestDataDir> m_data;
};

ZHITU_WEB_TEST_MAIN(TestPPTView)
#include "tst_pptview.moc"
