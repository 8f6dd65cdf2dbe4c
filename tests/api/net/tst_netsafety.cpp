/*
 * Checks two rules of the main server's request layer. First, a cached token and a typed password
 * never appear in any log line, and passwords leave only as 32-digit lowercase hex digests.
 * Second, a request carrying the token follows a redirect only to its own origin. While requests
 * run, capture collects every message into g_log and passes each one on to the handler that was
 * there before. The handler and the filter rules are put back before anything in g_log is checked.
 */
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/diskcache_helper.h"
#include "platform/core/appdirs.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps every message logged while capture is installed; it is never cleared, so it holds only
// this run's lines.
QStringList g_log;
// The handler that capture replaced, restored once the requests have finished.
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    // Passes each message on so normal output still appears; the check covers a null pointer
    // coming back from qInstallMessageHandler.
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

// Secrets never reach the log, and passwords leave the device only as their digest.
class TstNetSafety final : public QObject
{
    Q_OBJECT

private slots:
    void secretsStayOutOfLogsAndOffTheWire()
    {
        TestDataDir data;
        TestServer server;
        AppDirs::settings()->setValue(u"servers/main"_s, server.baseUrl());
        const QString token = u"TOKEN-6d1f0c"_s;
        const QString password = u"Pa55-secret"_s;
        // Stores the token in the cached "upDate" record, the place the request layer reads it
        // from, as tokenHeader in tst_qdmapinet.cpp shows.
        DiskCacheHelper::setJson(
            QJsonObject {{u"token"_s, QJsonObject {{u"id"_s, token}}}}, u"upDate"_s);
        // Three replies that cover a refused sign-in, a success and a non-JSON 500, so failure
        // paths that might log the request are exercised too.
        server.setJson(u"/api/sign_in"_s, R"({"ret":1,"msg":"密码错误"})");
        server.setJson(u"/api/change_password"_s, R"({"ret":0})");
        server.setReply(u"/api/sign_up"_s, {500, "text/html", "<p>oops</p>"});

        // Everything of the client side, Qt's own network categories included, goes to the log
        // while we run (the test server's own request dump is not the app's).
        QLoggingCategory::setFilterRules(u"*.debug=true\nqt.httpserver*=false"_s);
        g_previous = qInstallMessageHandler(capture);
        int calls = 0;
        auto account = [&calls](SXNetOperation *, const QSharedPointer<XUser> &, const QString &) {
            ++calls;
        };
        QDMapiNet::getEmailLoginName(u"amy"_s, password, this, account);
        QDMapiNet::signUp(u"a@b.cn"_s, u"n"_s, password, this, account);
        QDMapiNet::userUpdatePasswordOld(password, password + u"2"_s, this,
            [&calls](SXNetOperation *, bool, const QString &) { ++calls; });
        // All three completions have run, so every log line from these requests has been captured.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 3, TestWaits::kTryMs);
        // Handler and filter rules are restored before the checks, so output from the checks
        // themselves is not added to g_log while it is being read.
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());

        for (const QString &line : std::as_const(g_log)) {
            QVERIFY2(!line.contains(token), qPrintable(line));
            QVERIFY2(!line.contains(password), qPrintable(line));
        }
        for (const auto &req : server.requests()) {
            QVERIFY(!req.body.contains(password.toUtf8()));
            // Every request, including the failed ones, carries the token exactly in the Qd-Token
            // header.
            QCOMPARE(req.header("Qd-Token"), token.toUtf8()); // the token goes only in its header
            for (const QString &key : {u"password"_s, u"old_pass"_s, u"new_pass"_s}) {
                // Any password field present, whether password, old_pass or new_pass, must be 32
                // lowercase hex digits, never the typed text.
                if (req.form.contains(key))
                    QVERIFY(QRegularExpression(u"^[0-9a-f]{32}$"_s)
                                .match(req.form.value(key))
                                .hasMatch());
            }
        }
    }

    // A request that carries the token follows a redirect within its own origin only: another
    // host or port never sees the token, and the learner reads why the request failed.
    void tokenStaysWithItsOrigin_data()
    {
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("same origin") << true;
        QTest::newRow("other origin") << false;
    }
    void tokenStaysWithItsOrigin()
    {
        QFETCH(bool, sameOrigin);
        TestDataDir data;
        TestServer home;
        // Same host on a different port counts as another origin.
        TestServer elsewhere; // 127.0.0.1 on another port: another origin
        AppDirs::settings()->setValue(u"servers/main"_s, home.baseUrl());
        DiskCacheHelper::setJson(
            QJsonObject {{u"token"_s, QJsonObject {{u"id"_s, u"TOKEN-9"_s}}}}, u"upDate"_s);
        TestServer &target = sameOrigin ? home : elsewhere;
        // home answers /api/moved with a redirect to target's /api/landing, where target is home
        // itself or the other server.
        home.setRedirect(u"/api/moved"_s, (target.baseUrl() + u"landing"_s).toUtf8());
        target.setJson(u"/api/landing"_s, R"({"ok":1})");

        int calls = 0;
        std::optional<SXNetError> error;
        QJsonValue response;
        // Calls the shared client's raw get, whose completion gets the parsed reply and an
        // optional transport error rather than a message text.
        QDMapiNet::shared().get(u"moved"_s, {}, this,
            [&](SXNetOperation *, const QJsonValue &r, const std::optional<SXNetError> &e) {
                ++calls;
                response = r;
                error = e;
            });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QCOMPARE(home.requests().first().header("Qd-Token"), "TOKEN-9");
        if (sameOrigin) {
            QVERIFY(!error);
            QCOMPARE(response.toObject().value(u"ok"_s).toInt(), 1);
            // Two requests reached home: the original one and the followed redirect, which still
            // carries the token.
            QCOMPARE(home.count(), 2);
            QCOMPARE(home.last().path, u"/api/landing"_s);
            QCOMPARE(home.last().header("Qd-Token"), "TOKEN-9");
        } else {
            QVERIFY(error);
            // The redirect to another origin is refused with this fixed description, and the other
            // server is never contacted.
            QCOMPARE(error->description, u"请求失败：服务器把请求转到了其他网址"_s);
            QCOMPARE(elsewhere.count(), 0);
        }
        // A short extra wait catches a late second completion or a late request to the other
        // server.
        QTest::qWait(50);
        QCOMPARE(calls, 1);
        QCOMPARE(elsewhere.count(), 0);
    }
};

QTEST_MAIN(TstNetSafety)
#include "tst_netsafety.moc"
