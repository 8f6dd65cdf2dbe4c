/*
 * Drives OAuth sign-in end to end against a fake provider, with the test standing in for the
 * browser. A page opener installed on OAuthSignIn captures the authorize URL and the client's
 * close-report callback. A QNetworkAccessManager then follows that URL, so the provider redirects
 * back to the client's loopback listener. SignIn holds the data directory, provider, client and
 * everything captured. Each test starts a login, waits for the page URL, then follows it, reports
 * the page closed or lets time run out, and checks the answers, the stored account and the
 * requests the provider saw. A temporary message handler collects log lines so they can be
 * searched for secrets.
 */
#include "platform/core/appdirs.h"
#include "platform/services/oauth/snssignin.h"
#include "support/fakeoauthprovider.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Shared by every test that installs collect, so it is cleared right before each use.
QStringList g_log;
// Keeps only the message text, dropping type and context; it is installed only around the
// end-to-end run and replaced by the previous handler afterwards.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

// One sign-in against the fake provider; the test plays the browser.
struct SignIn
{
    // Members are built in declaration order and destroyed in reverse, so the data directory
    // exists before the provider and client and outlives both.
    TestDataDir data;
    // Each entry of its requests list starts with the method and path, which the end-to-end test
    // cuts out and compares in order.
    FakeOAuthProvider provider;
    OAuthSignIn client;
    // Authorize URL the client handed to the page opener; it stays invalid until a page is opened,
    // which is what the tests wait on.
    QUrl page;
    // The client's callback for reporting its page closed; calling it ends that attempt as
    // Cancelled.
    std::function<void()> cancel;
    // Set only when the client calls the closer the opener handed back, that is, when it closes
    // the page itself.
    bool pageClosed = false;
    // Last answer from the login callback; answers counts every call, so a second answer for one
    // attempt shows up as a count above one.
    std::optional<SnsResponse> response;
    int answers = 0;
    // Kept as a member so the replies follow() starts outlive that call.
    QNetworkAccessManager browser;

    SignIn()
    {
        provider.point();
        // The opener is static, so each SignIn installs its own and the destructor clears it; the
        // closer it returns only marks pageClosed.
        OAuthSignIn::setPageOpener([this](QWidget *, const QUrl &url, std::function<void()> c) {
            page = url;
            cancel = std::move(c);
            return std::function<void()>([this] { pageClosed = true; });
        });
    }
    // Clearing it keeps a later test from reaching a lambda that captured this destroyed object.
    ~SignIn() { OAuthSignIn::setPageOpener({}); }

    void start(const QString &platform)
    {
        // No parent widget; each call both stores the response and counts it.
        client.login(platform, nullptr, [this](const SnsResponse &r) {
            response = r;
            ++answers;
        });
    }
    // Opens the provider's page and follows its redirect back to the app.
    void follow()
    {
        QNetworkRequest request(page);
        // This policy follows redirects except from https to http, so the provider's redirect to
        // the loopback callback is followed as a browser would.
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = browser.get(request);
        // Nothing reads the reply; it deletes itself once finished, and only the redirect's
        // arrival at the listener matters.
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
};
} // namespace

class TestSnsSignIn : public QObject
{
    Q_OBJECT
private slots:
    // Each provider on its own protocol: Weibo's token as JSON and its profile by uid, QQ's as
    // form pairs, then its open id, then its profile; the token always as a parameter.
    void signsInEndToEndOnEachProvidersProtocol_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("usid");
        QTest::addColumn<QStringList>("calls");
        // usid is the id the account must hold: the uid for Weibo, the open id for QQ; calls lists
        // method and path of each provider request in order, without query.
        QTest::newRow("weibo") << u"sina"_s << FakeOAuthProvider::Uid
                               << QStringList {u"GET /weibo/oauth2/authorize"_s,
                                      u"POST /weibo/oauth2/access_token"_s,
                                      u"GET /weibo/2/users/show.json"_s};
        QTest::newRow("qq") << u"qq"_s << FakeOAuthProvider::OpenId
                            << QStringList {u"GET /qq/oauth2.0/authorize"_s,
                                   u"GET /qq/oauth2.0/token"_s, u"GET /qq/oauth2.0/me"_s,
                                   u"GET /qq/user/get_user_info"_s};
    }
    void signsInEndToEndOnEachProvidersProtocol()
    {
        QFETCH(QString, platform);
        QFETCH(QString, usid);
        QFETCH(QStringList, calls);
        SignIn s;
        // Cleared and hooked only after SignIn is built, and the previous handler is put back once
        // the answer has arrived.
        g_log.clear();
        const auto previous = qInstallMessageHandler(collect);
        s.start(platform);
        // Waits until the client has opened the page and the opener has recorded its URL.
        QTRY_VERIFY_WITH_TIMEOUT(s.page.isValid(), TestWaits::kTryMs);
        // The provider is sent back to a listener on the loopback address only, on a path
        // nobody can guess.
        const QUrl back(QUrlQuery(s.page).queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded));
        QCOMPARE(back.host(), u"127.0.0.1"_s);
        // A path of more than 16 characters is required, so a short fixed path such as /callback
        // would fail.
        QVERIFY2(back.path().size() > 16, qPrintable(back.path()));
        // Following the page makes the provider redirect with its code to the listener, which
        // starts the token exchange.
        s.follow();
        QTRY_VERIFY_WITH_TIMEOUT(s.response.has_value(), TestWaits::kTryMs);
        qInstallMessageHandler(previous);

        QCOMPARE(s.response->responseCode, int(SnsResponse::Success));
        // Exactly one answer, and the client closed the page itself through the returned closer.
        QCOMPARE(s.answers, 1);
        QVERIFY(s.pageClosed);
        const auto account = s.client.account(platform);
        QVERIFY(account.has_value());
        QCOMPARE(account->usid, usid);
        QCOMPARE(account->userName, FakeOAuthProvider::Name);
        QCOMPARE(account->accessToken, FakeOAuthProvider::Token);
        const qint64 left = QDateTime::currentDateTimeUtc().secsTo(account->expirationDate);
        // The expiration date must be about two hours ahead: left in (7000, 7200] seconds leaves
        // up to 200 s for the run itself.
        QVERIFY2(left > 7000 && left <= 7200, qPrintable(QString::number(left)));
        QStringList made;
        for (const QString &request : std::as_const(s.provider.requests))
            made << request.section(u'?', 0, 0).section(u' ', 0, 1);
        QCOMPARE(made, calls);
        // The secret of the exchange never reaches the log.
        for (const QString &line : std::as_const(g_log)) {
            QVERIFY2(!line.contains(FakeOAuthProvider::Token), qPrintable(line));
            QVERIFY2(!line.contains(FakeOAuthProvider::Code), qPrintable(line));
        }
        // The listener lived for this one sign-in.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(back.port()));
        // Connecting to the callback port must fail within a second, since the listener is gone
        // after the answer.
        QVERIFY(!probe.waitForConnected(1000));
        // The next attempt listens on a path of its own.
        s.page.clear();
        s.start(platform);
        QTRY_VERIFY_WITH_TIMEOUT(s.page.isValid(), TestWaits::kTryMs);
        const QUrl next(QUrlQuery(s.page).queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded));
        QVERIFY(next.path() != back.path());
    }

    // A token reply is read by what its body holds, whatever type it declares; one that holds
    // no token ends the sign-in at once instead of at the time limit.
    void tokenRepliesAreReadByTheirContent_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        const QByteArray json
            = R"({"access_token":"token-secret-9f2c","expires_in":7200,"uid":"5501"})";
        const QByteArray pairs = "access_token=token-secret-9f2c&expires_in=7200";
        QTest::newRow("weibo JSON as text/plain")
            << u"sina"_s << QByteArray("text/plain") << json << int(SnsResponse::Success);
        QTest::newRow("weibo JSON without a type")
            << u"sina"_s << QByteArray() << json << int(SnsResponse::Success);
        QTest::newRow("qq pairs as text/plain")
            << u"qq"_s << QByteArray("text/plain") << pairs << int(SnsResponse::Success);
        QTest::newRow("qq pairs without a type")
            << u"qq"_s << QByteArray() << pairs << int(SnsResponse::Success);
        // Bodies holding no token must end as Failed; the test then also requires a non-empty
        // message.
        QTest::newRow("empty body") << u"sina"_s << QByteArray("application/json") << QByteArray()
                                    << int(SnsResponse::Failed);
        QTest::newRow("empty body without a type")
            << u"qq"_s << QByteArray() << QByteArray() << int(SnsResponse::Failed);
        QTest::newRow("a portal's page")
            << u"sina"_s << QByteArray("text/html")
            << QByteArray("<html><body>请先登录网络</body></html>") << int(SnsResponse::Failed);
        QTest::newRow("qq's error")
            << u"qq"_s << QByteArray("text/html") << QByteArray(R"(callback( {"error":100019} );)")
            << int(SnsResponse::Failed);
    }
    void tokenRepliesAreReadByTheirContent()
    {
        QFETCH(QString, platform);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        SignIn s;
        // A limit of a minute, so a Failed answer within the wait shows the body ended the
        // sign-in, not the timer.
        s.client.setTimeout(60000);
        // Only the token endpoint's reply is replaced, with the row's declared type and body.
        s.provider.setTokenReply(type, body);
        s.start(platform);
        QTRY_VERIFY_WITH_TIMEOUT(s.page.isValid(), TestWaits::kTryMs);
        s.follow();
        QTRY_VERIFY_WITH_TIMEOUT(s.response.has_value(), TestWaits::kHangMs);
        QCOMPARE(s.response->responseCode, code);
        // An account is kept exactly when the code is Success.
        QCOMPARE(s.client.account(platform).has_value(), code == SnsResponse::Success);
        if (code != SnsResponse::Success)
            QVERIFY(!s.response->message.isEmpty());
    }

    // Each row names how the sign-in is made to end and the code it must answer with; none may
    // leave an account.
    void everyOtherEndIsNotSuccessAndKeepsNoAccount_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("refused") << u"refuse"_s << int(SnsResponse::Refused);
        // A state that does not match the request is answered as Refused, like an explicit
        // refusal.
        QTest::newRow("wrong state") << u"state"_s << int(SnsResponse::Refused);
        QTest::newRow("page closed") << u"cancel"_s << int(SnsResponse::Cancelled);
        QTest::newRow("no answer in time") << u"timeout"_s << int(SnsResponse::TimedOut);
        QTest::newRow("token endpoint down") << u"token"_s << int(SnsResponse::Failed);
        QTest::newRow("no answer in time during the exchange")
            << u"stall"_s << int(SnsResponse::TimedOut);
        QTest::newRow("profile refused") << u"profile"_s << int(SnsResponse::Failed);
    }
    void everyOtherEndIsNotSuccessAndKeepsNoAccount()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        SignIn s;
        if (how == "refuse"_L1)
            s.provider.setAnswer(FakeOAuthProvider::Answer::Refuse);
        if (how == "state"_L1)
            s.provider.setAnswer(FakeOAuthProvider::Answer::WrongState);
        // With a 50 ms limit and the page never followed, only the timer can end this row.
        if (how == "timeout"_L1)
            s.client.setTimeout(50);
        if (how == "token"_L1)
            s.provider.setTokenStatus(500);
        if (how == "stall"_L1) {
            // The token reply is held back (the row expects TimedOut), so the 800 ms limit must
            // end the sign-in after the code has already come back.
            s.provider.setTokenDelay(-1);
            s.client.setTimeout(800);
        }
        if (how == "profile"_L1)
            s.provider.setProfileFails(true);
        s.start(u"sina"_s);
        QTRY_VERIFY_WITH_TIMEOUT(s.page.isValid(), TestWaits::kTryMs);
        // "cancel" reports the page closed, "timeout" leaves the page alone, every other row lets
        // the browser follow.
        if (how == "cancel"_L1)
            s.cancel();
        else if (how != "timeout"_L1)
            s.follow();
        if (how == "stall"_L1) {
            // The page is closed once the code came back; the limit still holds.
            QTRY_VERIFY_WITH_TIMEOUT(s.pageClosed, TestWaits::kTryMs);
            // Right after the page closes there is still no answer: the limit, not the page
            // closing, ends a stalled exchange.
            QVERIFY(!s.response.has_value());
        }
        QTRY_VERIFY_WITH_TIMEOUT(s.response.has_value(), TestWaits::kTryMs);
        QCOMPARE(s.response->responseCode, code);
        // Every ending other than success keeps no account.
        QVERIFY(!s.client.account(u"sina"_s).has_value());
        // Nothing answers twice, even when the browser's request arrives after the end.
        if (how == "timeout"_L1)
            s.follow();
        // Leaves time for a late request or timer to produce a second answer before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(s.answers, 1);
    }

    // Closing the provider's page ends the sign-in at once, whether or not the page opener
    // hands back a function to close it and whenever it reports the page closed; the report of
    // an earlier attempt's page ends nothing.
    void closingThePageCancelsAtOnce_data()
    {
        QTest::addColumn<bool>("closer"); // the opener hands back a function that closes the page
        QTest::addColumn<bool>("beforeReturning"); // it reports the page closed before returning
        QTest::newRow("closer") << true << false;
        QTest::newRow("no closer") << false << false;
        QTest::newRow("no closer, closed before returning") << false << true;
    }
    void closingThePageCancelsAtOnce()
    {
        QFETCH(bool, closer);
        QFETCH(bool, beforeReturning);
        SignIn s;
        s.client.setTimeout(10 * 60 * 1000); // far beyond any wait of the test
        // Consumed by std::exchange on the first opener call only, so only the first attempt's
        // page reports itself closed from inside the opener.
        bool closeAtOnce = beforeReturning;
        OAuthSignIn::setPageOpener([&](QWidget *, const QUrl &url, std::function<void()> c) {
            s.page = url;
            // Copied rather than moved, since the body may still call c below.
            s.cancel = c;
            if (std::exchange(closeAtOnce, false))
                c();
            // With closer false the returned function is empty, so pageClosed stays false in those
            // rows.
            return closer ? std::function<void()>([&s] { s.pageClosed = true; })
                          : std::function<void()>();
        });
        s.start(u"sina"_s);
        // Checked without waiting: the opener is shown to run inside login itself.
        QVERIFY(s.page.isValid());
        // Kept to replay the first attempt's close report during the second attempt.
        const std::function<void()> firstPageClosed = s.cancel;
        if (!beforeReturning)
            firstPageClosed();
        QTRY_VERIFY_WITH_TIMEOUT(s.response.has_value(), TestWaits::kTryMs);
        QCOMPARE(s.response->responseCode, int(SnsResponse::Cancelled));
        QCOMPARE(s.answers, 1);

        // Only the response is cleared; answers keeps counting, hence the expected 2.
        s.response.reset();
        s.start(u"sina"_s);
        // The first page's stale report must not end the second attempt; s.cancel now holds the
        // second attempt's callback.
        firstPageClosed();
        QTest::qWait(50);
        QVERIFY(!s.response.has_value());
        s.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(s.response.has_value(), TestWaits::kTryMs);
        QCOMPARE(s.response->responseCode, int(SnsResponse::Cancelled));
        QCOMPARE(s.answers, 2);
    }

    // Only the provider's answer on the callback path ends the sign-in: a browser's icon
    // request, a request without an answer, or one more after the answer change nothing.
    void otherRequestsOnTheListenerChangeNothing()
    {
        SignIn s;
        // A 300 ms token delay keeps the exchange running long enough to send requests during it.
        s.provider.setTokenDelay(300);
        s.start(u"sina"_s);
        QTRY_VERIFY_WITH_TIMEOUT(s.page.isValid(), TestWaits::kTryMs);
        const QUrl back(QUrlQuery(s.page).queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded));
        // Sends a GET to the listener with the given path and query and returns the HTTP status;
        // deleteLater only acts once the event loop runs, so the status is read first.
        const auto status = [&](const QString &pathAndQuery) {
            QUrl url = back;
            url.setPath(pathAndQuery.section(u'?', 0, 0));
            url.setQuery(pathAndQuery.section(u'?', 1));
            QNetworkReply *reply = s.browser.get(QNetworkRequest(url));
            (void)QTest::qWaitFor([reply] { return reply->isFinished(); }, TestWaits::kTryMs);
            reply->deleteLater();
            return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        };
        // The icon, the root path with code and state, and the callback path without an answer or
        // with an unrelated query all get 404 and end nothing.
        QCOMPARE(status(u"/favicon.ico"_s), 404);
        QCOMPARE(status(u"/?code=x&state=y"_s), 404);
        QCOMPARE(status(back.path()), 404);
        QCOMPARE(status(back.path() + u"?foo=1"_s), 404);
        QVERIFY(!s.response.has_value());
        s.follow();
        // During the exchange: the icon, and the answer once more.
        QTRY_VERIFY_WITH_TIMEOUT(s.pageClosed, TestWaits::kTryMs);
        QCOMPARE(status(u"/favicon.ico"_s), 404);
        // A second answer on the right path, with another code and state, is turned away while the
        // first exchange runs.
        QCOMPARE(status(back.path() + u"?code=other&state=forged"_s), 404);
        QVERIFY(!s.response.has_value());
        // The first exchange still finishes with Success after these requests.
        QTRY_VERIFY_WITH_TIMEOUT(s.response.has_value(), TestWaits::kTryMs);
        QCOMPARE(s.response->responseCode, int(SnsResponse::Success));
        QTest::qWait(50);
        QCOMPARE(s.answers, 1);
    }

    void platformsWithoutSignInAnswerNotAvailable_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("setting");
        // An empty setting means the platform has no sign-in at all; otherwise the row removes
        // services/ plus that key, and the platform must then answer NotAvailable.
        QTest::newRow("wechat") << u"wxsession"_s << QString();
        QTest::newRow("weibo with the shipped secret") << u"sina"_s << u"weiboAppSecret"_s;
        QTest::newRow("qq with the shipped key") << u"qq"_s << u"qqAppKey"_s;
    }
    void platformsWithoutSignInAnswerNotAvailable()
    {
        QFETCH(QString, platform);
        QFETCH(QString, setting);
        SignIn s;
        if (!setting.isEmpty())
            AppDirs::settings()->remove(u"services/"_s + setting);
        s.start(platform);
        QTRY_VERIFY_WITH_TIMEOUT(s.response.has_value(), TestWaits::kTryMs);
        QCOMPARE(s.response->responseCode, int(SnsResponse::NotAvailable));
        QCOMPARE(s.response->message, u"not available"_s);
        // The client neither opens a page nor sends any request to the provider.
        QVERIFY(!s.page.isValid());
        QVERIFY(s.provider.requests.isEmpty());
    }

    // Sign-out on a shared computer: the held accounts and the provider's session go.
    void forgetDropsAccountsAndThePagesSession()
    {
        SignIn s;
        int forgotten = 0;
        // The second argument is a hook the client calls when it forgets; here it only counts
        // calls.
        OAuthSignIn::setPageOpener(
            [&s](QWidget *, const QUrl &url, std::function<void()>) {
                s.page = url;
                return std::function<void()>([&s] { s.pageClosed = true; });
            },
            [&forgotten] { ++forgotten; });
        s.start(u"sina"_s);
        QTRY_VERIFY_WITH_TIMEOUT(s.page.isValid(), TestWaits::kTryMs);
        s.follow();
        QTRY_VERIFY_WITH_TIMEOUT(s.response.has_value(), TestWaits::kTryMs);
        QVERIFY(s.client.account(u"sina"_s).has_value());
        // forget() drops the held account and calls the hook exactly once.
        s.client.forget();
        QVERIFY(!s.client.account(u"sina"_s).has_value());
        QCOMPARE(forgotten, 1);
    }
};

QTEST_MAIN(TestSnsSignIn)
#include "tst_snssignin.moc"
