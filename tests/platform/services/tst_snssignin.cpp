#include "platform/services/oauth/oauthlibrary.h"
#include "platform/services/oauth/snssignin.h"
#include "support/fakeoauthprovider.h"
#include "support/mappedlibraries.h"
#include "support/testdatadir.h"
#include "support/testserver.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
QStringList g_log;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

// One sign-in against the fake provider; the test plays the browser.
struct SignIn
{
    TestDataDir data;
    FakeOAuthProvider provider;
    OAuthSignIn client;
    QUrl page;
    std::function<void()> cancel;
    bool pageClosed = false;
    std::optional<SnsResponse> response;
    int answers = 0;
    QNetworkAccessManager browser;

    SignIn()
    {
        provider.point();
        OAuthSignIn::setPageOpener([this](QWidget *, const QUrl &url, std::function<void()> c) {
            page = url;
            cancel = std::move(c);
            return std::function<void()>([this] { pageClosed = true; });
        });
    }
    ~SignIn() { OAuthSignIn::setPageOpener({}); }

    void start(const QString &platform)
    {
        client.login(platform, nullptr, [this](const SnsResponse &r) {
            response = r;
            ++answers;
        });
    }
    // Opens the provider's page and follows its redirect back to the app.
    void follow()
    {
        QNetworkRequest request(page);
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = browser.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
};
} // namespace

class TestSnsSignIn : public QObject
{
    Q_OBJECT
private slots:
    // First: Qt Network Authorization is not in the process until a sign-in begins.
    void qtNetworkAuthArrivesWithTheFirstSignIn()
    {
        SignIn s;
        s.start(u"wxsession"_s); // no sign-in for it: nothing to load
        QTRY_VERIFY(s.response.has_value());
        QVERIFY(!OAuthLibrary::wasRequested());
        QVERIFY(!libraryIsMapped("libQt6NetworkAuth.so"));
        s.start(u"sina"_s);
        QVERIFY(OAuthLibrary::wasRequested());
        QVERIFY(libraryIsMapped("libQt6NetworkAuth.so"));
        QTRY_VERIFY(s.page.isValid());
    }

    void signsInEndToEndWithEitherTokenShape_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("formToken");
        QTest::newRow("weibo, JSON token") << u"sina"_s << false;
        QTest::newRow("qq, form-encoded token") << u"qq"_s << true;
    }
    void signsInEndToEndWithEitherTokenShape()
    {
        QFETCH(QString, platform);
        QFETCH(bool, formToken);
        SignIn s;
        s.provider.setTokenShape(
            formToken ? FakeOAuthProvider::TokenShape::Form : FakeOAuthProvider::TokenShape::Json);
        g_log.clear();
        const auto previous = qInstallMessageHandler(collect);
        s.start(platform);
        QTRY_VERIFY(s.page.isValid());
        // The provider is sent back to a listener on the loopback address only.
        const QUrl back(QUrlQuery(s.page).queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded));
        QCOMPARE(back.host(), u"127.0.0.1"_s);
        s.follow();
        QTRY_VERIFY(s.response.has_value());
        qInstallMessageHandler(previous);

        QCOMPARE(s.response->responseCode, int(SnsResponse::Success));
        QCOMPARE(s.answers, 1);
        QVERIFY(s.pageClosed);
        const auto account = s.client.account(platform);
        QVERIFY(account.has_value());
        QCOMPARE(account->usid, FakeOAuthProvider::Uid);
        QCOMPARE(account->userName, FakeOAuthProvider::Name);
        QCOMPARE(account->accessToken, FakeOAuthProvider::Token);
        const qint64 left = QDateTime::currentDateTimeUtc().secsTo(account->expirationDate);
        QVERIFY2(left > 7000 && left <= 7200, qPrintable(QString::number(left)));
        // The secret of the exchange never reaches the log.
        for (const QString &line : std::as_const(g_log)) {
            QVERIFY2(!line.contains(FakeOAuthProvider::Token), qPrintable(line));
            QVERIFY2(!line.contains(FakeOAuthProvider::Code), qPrintable(line));
        }
        // The listener lived for this one sign-in.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(back.port()));
        QVERIFY(!probe.waitForConnected(1000));
    }

    void everyOtherEndIsNotSuccessAndKeepsNoAccount_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("refused") << u"refuse"_s << int(SnsResponse::Refused);
        QTest::newRow("wrong state") << u"state"_s << int(SnsResponse::Refused);
        QTest::newRow("page closed") << u"cancel"_s << int(SnsResponse::Cancelled);
        QTest::newRow("no answer in time") << u"timeout"_s << int(SnsResponse::TimedOut);
        QTest::newRow("token endpoint down") << u"token"_s << int(SnsResponse::Failed);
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
        if (how == "timeout"_L1)
            s.client.setTimeout(50);
        if (how == "token"_L1)
            s.provider.setTokenStatus(500);
        s.start(u"sina"_s);
        QTRY_VERIFY(s.page.isValid());
        if (how == "cancel"_L1)
            s.cancel();
        else if (how != "timeout"_L1)
            s.follow();
        QTRY_VERIFY(s.response.has_value());
        QCOMPARE(s.response->responseCode, code);
        QVERIFY(!s.client.account(u"sina"_s).has_value());
        // Nothing answers twice, even when the browser's request arrives after the end.
        if (how == "timeout"_L1)
            s.follow();
        QTest::qWait(50);
        QCOMPARE(s.answers, 1);
    }

    void platformsWithoutSignInAnswerNotAvailable()
    {
        SignIn s;
        s.start(u"wxsession"_s);
        QTRY_VERIFY(s.response.has_value());
        QCOMPARE(s.response->responseCode, int(SnsResponse::NotAvailable));
        QCOMPARE(s.response->message, u"not available"_s);
        QVERIFY(!s.page.isValid());
    }

    // Last: the module stays replaced for the rest of the process.
    void aMissingModuleFailsTheSignInLater()
    {
        OAuthLibrary::replaceModule(nullptr, u"gone"_s);
        SignIn s;
        s.start(u"sina"_s);
        QVERIFY(!s.response.has_value()); // never inside the call
        QTRY_VERIFY(s.response.has_value());
        QCOMPARE(s.response->responseCode, int(SnsResponse::Failed));
        QCOMPARE(s.response->message, u"gone"_s);
        QVERIFY(!s.page.isValid());
        QTest::qWait(50);
        QCOMPARE(s.answers, 1);
    }
};

QTEST_MAIN(TestSnsSignIn)
#include "tst_snssignin.moc"
