/*
 * Checks what DesktopShareClient does for each share target: mail and the provider web pages open
 * exactly one URL through a fake opener, and the WeChat targets present a QrShareScreen instead.
 * In every case the finished callback arrives on a later event-loop turn, never inside share(). A
 * failed open or a missing link shows an error in ProgressHUD, and the callback still follows.
 * init() installs a fresh fake opener into Services before each test and keeps a raw pointer to
 * it. cleanup() dismisses the HUD before resetting Services, so no test sees another's status.
 */
#include "platform/core/appdirs.h"
#include "platform/services/services.h"
#include "platform/services/share/desktopshareclient.h"
#include "platform/services/share/qrsharescreen.h"
#include "platform/services/urlopener.h"
#include "platform/ui/animations.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// An empty view controller that serves as the window's root and, in the WeChat test, as both
// presenter and callback context.
class Host final : public ViewController
{
    Q_OBJECT
};

// The text holds '&' and '#', and qqUrl carries its own query ("?id=7&x=1"), so these only compare
// equal after decoding if the client encodes each as a single query value.
ShareContent sample()
{
    ShareContent content;
    content.text = u"三句话讲清一件事 & 更多 #知途"_s;
    content.image = "png";
    content.imageUrl = QUrl(u"http://res.kivanto.com/data/pic/kivanto.png"_s);
    content.weChatMessageType = ShareContent::kWeChatWebPage;
    content.weChatUrl = QUrl(u"http://www.kivanto.com/api/tabChannelCourseEntity_share/7"_s);
    content.qqUrl = QUrl(u"http://www.kivanto.com/qq?id=7&x=1"_s);
    content.qzoneUrl = QUrl(u"http://www.kivanto.com/qzone"_s);
    content.qqTitle = u"QQ标题"_s;
    content.qzoneTitle = u"空间标题"_s;
    content.emailTitle = u"趣味知途"_s;
    return content;
}

// Yields the query value for key, fully decoded so that it compares against plain text. A missing
// key gives an empty string.
QString item(const QUrl &url, const QString &key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

class TestDesktopShareClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDataDir> m_data;
    // Points into the fake whose ownership init() moves to Services, so it is set again before
    // every test.
    FakeUrlOpener *m_opener = nullptr;

private slots:
    // Animations stay off for the whole run, so presenting and dismissing screens does not depend
    // on animation timing.
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        auto opener = std::make_unique<FakeUrlOpener>();
        m_opener = opener.get();
        Services::setUrlOpener(std::move(opener));
        // Clears any HUD left over from an earlier test so that kind() and status() reflect only
        // this one.
        ProgressHUD::dismiss();
    }
    void cleanup()
    {
        ProgressHUD::dismiss();
        // The HUD is dismissed before Services is reset, and the data folder is dropped last.
        Services::reset();
        m_data.reset();
    }

    // Mail and the providers' pages get the share's own words, exactly, and the share screen
    // is done on the next turn.
    void mailAndWebPagesCarryTheShare_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("page");
        // Each entry is split at its first '=' only, so values that themselves hold '=' stay
        // whole.
        QTest::addColumn<QStringList>("items"); // key=value, decoded
        const QString text = sample().text;
        const QString pic = u"pics=http://res.kivanto.com/data/pic/kivanto.png"_s;
        // The email row has no page, so the host and path check is skipped; a mailto URL has no
        // host.
        QTest::newRow("email") << u"email"_s << u"mailto"_s << QString()
                               << QStringList {u"subject=趣味知途"_s, u"body="_s + text};
        QTest::newRow("sina") << u"sina"_s << u"https"_s << u"service.weibo.com/share/share.php"_s
                              << QStringList {u"title="_s + text,
                                     u"pic=http://res.kivanto.com/data/pic/kivanto.png"_s,
                                     u"appkey=2783419560"_s};
        QTest::newRow("qq") << u"qq"_s << u"https"_s
                            << u"connect.qq.com/widget/shareqq/index.html"_s
                            << QStringList {u"url=http://www.kivanto.com/qq?id=7&x=1"_s,
                                   u"title=QQ标题"_s, u"summary="_s + text, pic};
        QTest::newRow("qzone") << u"qzone"_s << u"https"_s
                               << u"sns.qzone.qq.com/cgi-bin/qzshare/cgi_qzshare_onekey"_s
                               << QStringList {u"url=http://www.kivanto.com/qzone"_s,
                                      u"title=空间标题"_s, u"summary="_s + text, pic};
    }
    void mailAndWebPagesCarryTheShare()
    {
        QFETCH(QString, platform);
        QFETCH(QString, scheme);
        QFETCH(QString, page);
        QFETCH(QStringList, items);
        DesktopShareClient client;
        QObject context;
        int finished = 0;
        // No presenter is given, because these targets only open a URL.
        client.share(platform, sample(), nullptr, &context, [&] { ++finished; });
        QCOMPARE(m_opener->opened.size(), 1);
        const QUrl url = m_opener->opened.first();
        QCOMPARE(url.scheme(), scheme);
        if (!page.isEmpty())
            QCOMPARE(url.host() + url.path(), page);
        for (const QString &want : std::as_const(items)) {
            const QString key = want.section(u'=', 0, 0);
            QCOMPARE(item(url, key), want.section(u'=', 1));
        }
        // A count of zero here shows that the callback is deferred rather than called
        // synchronously from share().
        QCOMPARE(finished, 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, TestWaits::kTryMs);
        // On success, no HUD is left showing.
        QVERIFY(!ProgressHUD::isShowing());
    }

    // A desktop without a mail program or browser says so; the share screen is still done, and
    // a share for a screen that is gone reports nothing.
    void unreachableTargetsSaySo()
    {
        PhoneWindow window; // the progress indicator shows in the key window
        window.setRootViewController(new Host);
        window.makeKeyAndVisible();
        // With this set, the fake opener reports that nothing could open the URL.
        m_opener->answer = false;
        DesktopShareClient client;
        auto context = std::make_unique<QObject>();
        int finished = 0;
        client.share(u"email"_s, sample(), nullptr, context.get(), [&] { ++finished; });
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
        QCOMPARE(ProgressHUD::status(), u"没有可用的邮件程序"_s);
        // Even after a failure, the share is reported as done once.
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, TestWaits::kTryMs);
        client.share(u"qzone"_s, sample(), nullptr, context.get(), [&] { ++finished; });
        QCOMPARE(ProgressHUD::status(), u"无法打开分享页面"_s);
        // Destroying the context before the deferred callback runs suppresses it, so finished
        // stays at 1 after the wait.
        context.reset();
        QTest::qWait(20);
        QCOMPARE(finished, 1);
    }

    // The WeChat targets show the link as a QR code over the sharing screen, with a button
    // that copies it; the share is done when the learner closes that screen.
    void weChatShowsTheLinkAsAQrCode_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("title");
        QTest::newRow("session") << u"wxsession"_s << u"分享给微信好友"_s;
        QTest::newRow("timeline") << u"wxtimeline"_s << u"分享到朋友圈"_s;
    }
    void weChatShowsTheLinkAsAQrCode()
    {
        QFETCH(QString, platform);
        QFETCH(QString, title);
        auto *host = new Host;
        auto *nav = new NavigationController(host);
        PhoneWindow window;
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        DesktopShareClient client;
        int finished = 0;
        const ShareContent content = sample();
        // host acts as both presenter and context, so closing or deleting it ends the share.
        client.share(platform, content, host, host, [&] { ++finished; });
        QTRY_VERIFY_WITH_TIMEOUT(nav->presentedViewController(), TestWaits::kTryMs);
        auto *shown = qobject_cast<NavigationController *>(nav->presentedViewController());
        QVERIFY(shown);
        auto *screen = qobject_cast<QrShareScreen *>(shown->topViewController());
        QVERIFY(screen);
        QCOMPARE(screen->title(), title);
        QCOMPARE(screen->link(), content.weChatUrl);
        // The WeChat targets do not go through the URL opener at all.
        QVERIFY(m_opener->opened.isEmpty());
        // The symbol is the link's, and it is drawn: dark modules on the screen.
        const QrCode expected
            = QrCode::encode(content.weChatUrl.toString(QUrl::FullyEncoded).toUtf8());
        QVERIFY(!screen->code().isNull());
        QCOMPARE(screen->code().size(), expected.size());
        // Module by module, the shown code must match an independent encoding of the same fully
        // encoded link.
        for (int y = 0; y < expected.size(); ++y) {
            for (int x = 0; x < expected.size(); ++x)
                QCOMPARE(screen->code().isDark(x, y), expected.isDark(x, y));
        }
        QWidget *code = screen->findChild<QWidget *>(u"qrCode"_s);
        QVERIFY(code);
        const QImage drawn = code->grab().toImage();
        int dark = 0;
        // Pixels with gray below 64 count as dark. A 220×220 grab, for example, needs more than
        // 9680 of them.
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                dark += qGray(drawn.pixel(x, y)) < 64;
        }
        QVERIFY2(dark > drawn.width() * drawn.height() / 5, qPrintable(QString::number(dark)));
        // The test fails if the window grab cannot be saved to the temp folder.
        QVERIFY(
            window.grab().save(QDir::temp().filePath(u"zhitu-share-qr-%1.png"_s.arg(platform))));

        screen->findChild<QPushButton *>(u"copyLinkButton"_s)->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), content.weChatUrl.toString());
        QCOMPARE(ProgressHUD::status(), u"链接已复制"_s);

        // Copying the link does not finish the share.
        QTest::qWait(20);
        QCOMPARE(finished, 0);
        // The left bar button closes the screen, and only that produces the callback.
        screen->navigationItem()->leftBarButtonItem()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!nav->presentedViewController(), TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, TestWaits::kTryMs);
        // The callback fires once, with no second call after the dismissal settles.
        QTest::qWait(20);
        QCOMPARE(finished, 1);
    }

    // A long link's code keeps at least two pixels per module, its box growing within the
    // screen; where no such code fits, the screen says so, and the link still copies.
    void longLinksKeepTheirCodeReadableOrSaySo_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("short") << 60 << true;
        QTest::newRow("1 KB, a larger box") << 1000 << true;
        QTest::newRow("2.3 KB, too fine for the screen") << 2300 << false;
        QTest::newRow("10 KB, more than a symbol holds") << 10000 << false;
    }
    void longLinksKeepTheirCodeReadableOrSaySo()
    {
        QFETCH(int, length);
        QFETCH(bool, drawn);
        QString text = u"http://www.kivanto.com/share?p="_s;
        // The string is padded with 'a' to exactly length characters. The prefix is 31 characters,
        // so the 60 row appends 29.
        text += QString(length - text.size(), u'a');
        const QUrl link(text);
        auto *screen = new QrShareScreen(link, u"三句话讲清一件事"_s, false);
        PhoneWindow window;
        window.setRootViewController(new NavigationController(screen));
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // True only when the widget's whole rectangle, mapped into window coordinates, lies inside
        // the window.
        const auto inWindow = [&window](const QWidget *widget) {
            return window.rect().contains(QRect(widget->mapTo(&window, QPoint()), widget->size()));
        };
        auto *code = screen->findChild<QWidget *>(u"qrCode"_s);
        auto *tooLong = screen->findChild<QLabel *>(u"linkTooLongLabel"_s);
        // Exactly one of the code widget and the too-long label exists, depending on the row.
        QCOMPARE(code != nullptr, drawn);
        QCOMPARE(tooLong != nullptr, !drawn);
        if (drawn) {
            QVERIFY(code->isVisible());
            // Requires at least two pixels per module, counting the quiet zone.
            QVERIFY2(code->width() >= 2 * screen->code().sideWithQuietZone(),
                qPrintable(u"%1 px for %2 modules"_s.arg(code->width())
                               .arg(screen->code().sideWithQuietZone())));
            QVERIFY(code->width() >= 220);
            QVERIFY(inWindow(code));
        } else {
            QVERIFY(tooLong->isVisible());
            QCOMPARE(tooLong->text(), u"链接太长，请复制链接"_s);
            QVERIFY(inWindow(tooLong));
        }
        QVERIFY(window.grab().save(QDir::temp().filePath(u"zhitu-share-qr-%1.png"_s.arg(length))));
        auto *copy = screen->findChild<QPushButton *>(u"copyLinkButton"_s);
        QVERIFY(copy->isVisible() && inWindow(copy));
        copy->click();
        // Here the clipboard must hold the fully encoded form of the link.
        QCOMPARE(QGuiApplication::clipboard()->text(), link.toString(QUrl::FullyEncoded));
        QCOMPARE(ProgressHUD::status(), u"链接已复制"_s);
    }

    // A WeChat share without a link reports an error and still finishes once.
    void weChatWithoutALinkSaysSo()
    {
        PhoneWindow window;
        window.setRootViewController(new Host);
        window.makeKeyAndVisible();
        DesktopShareClient client;
        QObject context;
        int finished = 0;
        ShareContent content = sample();
        content.weChatUrl.clear();
        client.share(u"wxsession"_s, content, nullptr, &context, [&] { ++finished; });
        QCOMPARE(ProgressHUD::status(), u"没有可分享的链接"_s);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, TestWaits::kTryMs);
    }
};

// QTEST_MAIN creates the application object that the widgets and clipboard need.
QTEST_MAIN(TestDesktopShareClient)
#include "tst_desktopshareclient.moc"
