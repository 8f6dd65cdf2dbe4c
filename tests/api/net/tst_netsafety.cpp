#include "api/hooks.h"
#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/diskcache_helper.h"
#include "platform/core/appdirs.h"
#include "support/testdatadir.h"
#include "support/testserver.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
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
        DiskCacheHelper::setJson(
            QJsonObject {{u"token"_s, QJsonObject {{u"id"_s, token}}}}, u"upDate"_s);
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
        QTRY_COMPARE(calls, 3);
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());

        for (const QString &line : std::as_const(g_log)) {
            QVERIFY2(!line.contains(token), qPrintable(line));
            QVERIFY2(!line.contains(password), qPrintable(line));
        }
        for (const auto &req : server.requests()) {
            QVERIFY(!req.body.contains(password.toUtf8()));
            QCOMPARE(req.header("Qd-Token"), token.toUtf8()); // the token goes only in its header
            for (const QString &key : {u"password"_s, u"old_pass"_s, u"new_pass"_s}) {
                if (req.form.contains(key))
                    QVERIFY(QRegularExpression(u"^[0-9a-f]{32}$"_s)
                                .match(req.form.value(key))
                                .hasMatch());
            }
        }
    }
};

QTEST_MAIN(TstNetSafety)
#include "tst_netsafety.moc"
