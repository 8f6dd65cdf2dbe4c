#include "platform/services/oauth/snssignin.h"
#include "platform/ui/animations.h"
#include "platform/web/webview.h"
#include "shell/account/signinpage.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/screens/qdwebviewcontroller.h"
#include "support/fakeoauthprovider.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/waits.h"
#include "support/webtesting.h"

using namespace Qt::StringLiterals;

namespace {
class Host final : public QDViewController
{
    Q_OBJECT
};
} // namespace

// The provider's page in the app's own web screen: the engine follows the provider back to the
// loopback listener, the sign-in succeeds and the page goes away.
class TestSignInPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        installSignInPage();
    }

    // Without a screen to show the page over, the sign-in ends at once as cancelled.
    void withoutAScreenTheSignInEndsAtOnce()
    {
        TestDataDir data;
        FakeOAuthProvider provider;
        provider.point();
        OAuthSignIn client;
        client.setTimeout(10 * 60 * 1000); // far beyond any wait of the test
        std::optional<SnsResponse> response;
        client.login(u"sina"_s, nullptr, [&](const SnsResponse &r) { response = r; });
        QTRY_VERIFY_WITH_TIMEOUT(response.has_value(), TestWaits::kHangMs);
        QCOMPARE(response->responseCode, int(SnsResponse::Cancelled));
    }

    void providerPageSignsInThroughTheWebScreen()
    {
        TestDataDir data;
        FakeOAuthProvider provider;
        provider.point();
        OAuthSignIn client;
        auto *host = new Host;
        Phone phone(host);
        std::optional<SnsResponse> response;
        client.login(u"sina"_s, host, [&](const SnsResponse &r) { response = r; });

        QTRY_VERIFY_WITH_TIMEOUT(host->presentedViewController(), TestWaits::kHangMs);
        auto *nav = qobject_cast<NavigationController *>(host->presentedViewController());
        QVERIFY(nav);
        auto *page = qobject_cast<QDWebViewController *>(nav->topViewController());
        QVERIFY(page);
        QCOMPARE(page->url().host(), u"127.0.0.1"_s);
        QCOMPARE(page->url().path(), u"/weibo/oauth2/authorize"_s);
        QCOMPARE(page->pageName(), u"授权登录"_s); // its own page, not the reading pages'
        QTRY_VERIFY_WITH_TIMEOUT(response.has_value(), WebTesting::kLoadTimeout);
        QCOMPARE(response->responseCode, int(SnsResponse::Success));
        QCOMPARE(client.account(u"sina"_s)->usid, FakeOAuthProvider::Uid);
        QTRY_VERIFY_WITH_TIMEOUT(!host->presentedViewController(), TestWaits::kHangMs);
    }
};

ZHITU_WEB_TEST_MAIN(TestSignInPage)
#include "tst_signinpage.moc"
