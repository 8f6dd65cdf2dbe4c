/*
 * Checks the static helpers of QDNetBase. These turn a reply plus an optional transport error into
 * error text, walk a dotted key path, compute the password digest, look up login names, and map an
 * account reply to a user. User lookups come from ApiHooks, which some tests replace, so cleanup()
 * resets the hooks after each test. strErr is table-driven: each row's JSON text is parsed into
 * the reply value before the call, and a null expected text marks success.
 */
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "api/net/qdnetbase.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

class TstQDNetBase final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ApiHooks::reset(); }

    // Together the rows fix the success rule: ret, error and status must each be absent or read as
    // zero. Null, false, the text "0" and a fraction below one all count as zero, and true counts
    // as one. A failure takes msg when it is a non-empty string, otherwise message, otherwise the
    // generic fallback text.
    void strErr_data()
    {
        QTest::addColumn<QByteArray>("reply"); // JSON text; empty: no reply decoded
        QTest::addColumn<bool>("withError");
        QTest::addColumn<QString>("errorDescription");
        QTest::addColumn<QString>("expected"); // null: success

        const QString ok;
        const QString unknown = u"未知错误"_s;
        QTest::newRow("empty object") << QByteArray("{}") << false << QString() << ok;
        QTest::newRow("all zero") << QByteArray(R"({"ret":0,"error":0,"status":0})") << false
                                  << QString() << ok;
        QTest::newRow("ret text zero") << QByteArray(R"({"ret":"0"})") << false << QString() << ok;
        QTest::newRow("nulls count as zero")
            << QByteArray(R"({"ret":null,"status":null})") << false << QString() << ok;
        QTest::newRow("false counts as zero")
            << QByteArray(R"({"error":false})") << false << QString() << ok;
        // 0.5 reads as zero, so a code is cut to an integer before it is tested against zero.
        QTest::newRow("fraction below one")
            << QByteArray(R"({"ret":0.5})") << false << QString() << ok;
        QTest::newRow("ret 1 with msg")
            << QByteArray(R"({"ret":1,"msg":"密码错误"})") << false << QString() << u"密码错误"_s;
        QTest::newRow("status only")
            << QByteArray(R"({"status":2})") << false << QString() << unknown;
        QTest::newRow("empty msg, message")
            << QByteArray(R"({"error":1,"msg":"","message":"请重试"})") << false << QString()
            << u"请重试"_s;
        QTest::newRow("number msg, message")
            << QByteArray(R"({"ret":1,"msg":5,"message":"请重试"})") << false << QString()
            << u"请重试"_s;
        QTest::newRow("number msg only")
            << QByteArray(R"({"ret":1,"msg":5})") << false << QString() << unknown;
        // Text codes are trimmed before reading, so " 2 " is code 2 and the msg m is reported.
        QTest::newRow("ret text two")
            << QByteArray(R"({"ret":" 2 ","msg":"m"})") << false << QString() << u"m"_s;
        QTest::newRow("true is one")
            << QByteArray(R"({"status":true})") << false << QString() << unknown;
        // not clearly a success: failures
        // Codes beyond any integer, or no number at all, never read as 0.
        QTest::newRow("ret beyond any integer")
            << QByteArray(R"({"ret":1e300,"msg":"m"})") << false << QString() << u"m"_s;
        QTest::newRow("status below any integer")
            << QByteArray(R"({"status":-1e300})") << false << QString() << unknown;
        QTest::newRow("error text beyond any integer")
            << QByteArray(R"({"error":"1e300"})") << false << QString() << unknown;
        QTest::newRow("ret text NaN")
            << QByteArray(R"({"ret":"NaN"})") << false << QString() << unknown;
        QTest::newRow("status text infinity")
            << QByteArray(R"({"status":"inf"})") << false << QString() << unknown;
        QTest::newRow("ret not a number")
            << QByteArray(R"({"ret":"abc"})") << false << QString() << unknown;
        // One bad code is enough to fail: ret 0 does not rescue a status that is an object.
        QTest::newRow("status an object")
            << QByteArray(R"({"ret":0,"status":{}})") << false << QString() << unknown;
        QTest::newRow("error an array")
            << QByteArray(R"({"error":[0]})") << false << QString() << unknown;
        // Only an object reply can succeed; an array, or no reply at all, fails with the generic
        // text.
        QTest::newRow("array reply") << QByteArray("[]") << false << QString() << unknown;
        QTest::newRow("no reply") << QByteArray() << false << QString() << unknown;
        // transport errors win over the reply
        QTest::newRow("error without text") << QByteArray() << true << QString() << u"网络错误"_s;
        // With a transport error, its description becomes the text, and an empty description falls
        // back to a fixed network-error message. The reply is not consulted even when it carries a
        // msg.
        QTest::newRow("error with text")
            << QByteArray() << true << u"Connection refused"_s << u"Connection refused"_s;
        QTest::newRow("error and failed reply")
            << QByteArray(R"({"ret":1,"msg":"服务器"})") << true << u"Request failed: (500)"_s
            << u"Request failed: (500)"_s;
    }
    void strErr()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, withError);
        QFETCH(QString, errorDescription);
        QFETCH(QString, expected);
        // An empty row leaves the reply Undefined. Otherwise a document that is not an object is
        // passed as its array, as for the [] row.
        QJsonValue response(QJsonValue::Undefined);
        if (!reply.isEmpty()) {
            const QJsonDocument doc = QJsonDocument::fromJson(reply);
            response = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        }
        std::optional<SXNetError> error;
        if (withError)
            error = SXNetError {SXNetError::Kind::Transport, 0, errorDescription};
        const QString text = QDNetBase::strErr(response, error);
        QCOMPARE(text, expected);
        // QCOMPARE treats a null and an empty QString as equal, so null-ness is compared
        // separately: only a null text means success.
        QCOMPARE(text.isNull(), expected.isNull());
    }

    // obj() splits the path at dots and descends one object per part. A missing key, a non-object
    // on the path such as the array under list, or a non-object start all give Undefined.
    void keyPath()
    {
        const QJsonObject reply
            = QJsonDocument::fromJson(R"({"version":{"latest":{"v":2}},"list":[1]})").object();
        QCOMPARE(QDNetBase::obj(reply, u"version.latest.v").toInt(), 2);
        QVERIFY(QDNetBase::obj(reply, u"version.none.v").isUndefined());
        QVERIFY(QDNetBase::obj(reply, u"list.x").isUndefined()); // an array on the path
        QVERIFY(QDNetBase::obj(QJsonValue(u"text"_s), u"a").isUndefined());
    }

    // The expected digests are fixed 32-character hex values. The second row pins how non-ASCII
    // text is encoded before hashing, and the third shows that a null password still yields a
    // digest rather than empty text.
    void passwordDigest()
    {
        QCOMPARE(QDNetBase::passwordDigest(u"123456"_s), u"e14fcd72fc01736928c70c08a0328de5"_s);
        QCOMPARE(QDNetBase::passwordDigest(u"学习abc"_s), u"bae76f464422c22ba2636ef142af31a4"_s);
        QCOMPARE(QDNetBase::passwordDigest(QString()), u"d47674ac2c7e54972b55dccb0338e717"_s);
    }

    // userLoginName() returns an empty but non-null string both with no user hook and with a user
    // that has no login_name.
    void loginNames()
    {
        QCOMPARE(QDNetBase::userLoginName(), u""_s);
        QVERIFY(!QDNetBase::userLoginName().isNull());
        ApiHooks::current().normalUser = [] { return QSharedPointer<XUser>::create(); };
        QCOMPARE(QDNetBase::userLoginName(), u""_s); // an account without a name
        QVERIFY(!QDNetBase::userLoginName().isNull());
        // internalLoginName() reads login_name from the internalUser hook, separately from
        // normalUser.
        ApiHooks::current().internalUser = [] {
            auto user = QSharedPointer<XUser>::create();
            user->login_name = u"train01"_s;
            return user;
        };
        QCOMPARE(QDNetBase::internalLoginName(), u"train01"_s);
    }

    // accountFromReply reads user_info. With is_internal true it also fills tabUserUserInfo with a
    // distinct copy of the same fields; without that flag tabUserUserInfo stays empty.
    void accountReplyRule()
    {
        const auto internal = QJsonDocument::fromJson(
            R"({"user_info":{"id":"7","is_internal":true,"nick_name":"张"}})")
                                  .object();
        QString text;
        auto user = QDNetBase::accountFromReply(internal, text);
        QVERIFY(user && user->tabUserUserInfo);
        QVERIFY(user->tabUserUserInfo != user); // a separate object ...
        QCOMPARE(user->tabUserUserInfo->id, u"7"_s); // ... with the same content
        QCOMPARE(user->tabUserUserInfo->nick_name, u"张"_s);
        QVERIFY(text.isNull());

        const auto outside = QJsonDocument::fromJson(R"({"user_info":{"id":"7"}})").object();
        user = QDNetBase::accountFromReply(outside, text);
        QVERIFY(user && !user->tabUserUserInfo);

        // A non-null text on entry means the reply already failed, so null is returned and the
        // text is left as it was.
        text = u"失败"_s;
        QVERIFY(!QDNetBase::accountFromReply(internal, text)); // nothing mapped after a failure
        QCOMPARE(text, u"失败"_s);
        // A success without an account is a failure of its own.
        text = QString();
        QVERIFY(!QDNetBase::accountFromReply(QJsonObject(), text));
        QCOMPARE(text, u"未知错误"_s);
        // A sign-up's account has no internal account yet.
        text = QString();
        // Passing false skips the internal account even when user_info says is_internal.
        user = QDNetBase::accountFromReply(internal, text, false);
        QVERIFY(user && !user->tabUserUserInfo);
    }
};

QTEST_GUILESS_MAIN(TstQDNetBase)
#include "tst_qdnetbase.moc"
