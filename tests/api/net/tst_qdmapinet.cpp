/*
 * Checks the main server's account, start-up, inbox and feedback endpoints. A table of rows, each
 * one a call with the request it must produce, a canned reply and the result and text its
 * completion must report, is run through the shared EndpointFixture. Further tests cover: account
 * replies without an id, the empty login name when nobody is signed in, login names that need
 * encoding, the avatar upload, the Qd-Token header taken from the cached "upDate" record,
 * feedback's raw reply, the chat identity handed on after sync_config, transport failures, and
 * receivers destroyed before the answer. Rows that take the signed-in name expect "amy" from the
 * fixture's account, while sign_in and update_userPost send the name they are given.
 */
#include "endpointtable.h"

#include "api/model/inbox.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/net/sxapp.h"
#include "platform/core/appdirs.h"
#include "support/waits.h"

#include <QImage>
#include <QSettings>

using namespace Qt::StringLiterals;
using namespace endpoints;

namespace {

using Account = QSharedPointer<XUser>;
using Messages = QList<QSharedPointer<MyMessagelistModel>>;

// Digests expected in place of the passwords "123456" and "654321" passed by the rows; the plain
// text itself never appears in a form.
const QString kMd5Of123456 = u"e10adc3949ba59abbe56e057f20f883e"_s;
const QString kMd5Of654321 = u"c33367701511b4f6020ec61ded352059"_s;
// Expected for bind_oauth, which is given a null password yet still sends a digest.
const QString kMd5OfEmpty = u"d41d8cd98f00b204e9800998ecf8427e"_s;

// Marked internal with no bind_user, so the account's internal id is its own: "user 7 internal 7".
const QByteArray kInternalAccount
    = R"({"ret":0,"user_info":{"id":"7","is_internal":true,"login_name":"zhang"}})";
// Names bind_user 8, so the internal id comes from the bound account: "user 7 internal 8".
const QByteArray kBoundAccount
    = R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","bind_user":{"id":"8"}}})";

// Builds the table anew on every call. The envelope rows at the end pin down the rule that a "ret"
// which is present but not 0 is a failure. A missing "ret" is not one, as message_list and
// check_update show.
std::vector<Row> rows()
{
    std::vector<Row> r;
    // --- accounts ---
    r.push_back({"sign_in internal account",
        [](QObject *c, Done d) {
            // sign_in sends the login name as passed and only the password's digest.
            return QDMapiNet::getEmailLoginName(u"zhang"_s, u"123456"_s, c, report<Account>(d));
        },
        "POST", u"/api/sign_in"_s, {{u"login_name"_s, u"zhang"_s}, {u"password"_s, kMd5Of123456}},
        kInternalAccount, u"user 7 internal 7"_s, QString()});
    r.push_back({"sign_in with bound account",
        [](QObject *c, Done d) {
            return QDMapiNet::getEmailLoginName(u"zhang"_s, u"123456"_s, c, report<Account>(d));
        },
        "POST", u"/api/sign_in"_s, {{u"login_name"_s, u"zhang"_s}, {u"password"_s, kMd5Of123456}},
        kBoundAccount, u"user 7 internal 8"_s, QString()});
    r.push_back({"sign_in refused",
        [](QObject *c, Done d) {
            // With ret 1 the user_info in the reply is ignored: null plus the server's msg.
            return QDMapiNet::getEmailLoginName(u"zhang"_s, u"123456"_s, c, report<Account>(d));
        },
        "POST", u"/api/sign_in"_s, {{u"login_name"_s, u"zhang"_s}, {u"password"_s, kMd5Of123456}},
        R"({"ret":1,"msg":"密码错误","user_info":{"id":"7"}})", u"null"_s, u"密码错误"_s});
    r.push_back({"sign_up",
        [](QObject *c, Done d) {
            // sign_up reports only "user 7", with no internal id, even though the same bound reply
            // gives "internal 8" for sign_in.
            return QDMapiNet::signUp(u"a@b.cn"_s, u"小张"_s, u"123456"_s, c, report<Account>(d));
        },
        "POST", u"/api/sign_up"_s,
        {{u"email"_s, u"a@b.cn"_s}, {u"nick_name"_s, u"小张"_s}, {u"password"_s, kMd5Of123456}},
        kBoundAccount, u"user 7"_s, QString()});
    r.push_back({"sign_up accepted without id",
        [](QObject *c, Done d) {
            // An empty id counts as no account, so a ret 0 reply still answers null with the
            // generic error text.
            return QDMapiNet::signUp(u"a@b.cn"_s, u"小张"_s, u"123456"_s, c, report<Account>(d));
        },
        "POST", u"/api/sign_up"_s,
        {{u"email"_s, u"a@b.cn"_s}, {u"nick_name"_s, u"小张"_s}, {u"password"_s, kMd5Of123456}},
        R"({"ret":0,"user_info":{"id":""}})", u"null"_s, u"未知错误"_s});
    r.push_back({"oauth_signin",
        [](QObject *c, Done d) {
            // oauth_signin passes all five values through unchanged as form fields.
            return QDMapiNet::ThirdPartyLanding(
                u"oid"_s, u"微博名"_s, u"sina"_s, u"tok"_s, u"3600"_s, c, report<Account>(d));
        },
        "POST", u"/api/oauth_signin"_s,
        {{u"oauth_id"_s, u"oid"_s}, {u"oauth_name"_s, u"微博名"_s}, {u"oauth_type"_s, u"sina"_s},
            {u"access_token"_s, u"tok"_s}, {u"expires_in"_s, u"3600"_s}},
        kBoundAccount, u"user 7 internal 8"_s, QString()});
    r.push_back({"oauth_signup without login name",
        [](QObject *c, Done d) {
            // A null login name is sent as an empty login_name field rather than left out.
            return QDMapiNet::ThirdPartyRegisterloginName(QString(), u"小张"_s, u"123456"_s,
                u"oid"_s, u"名"_s, u"qq"_s, u"tok"_s, u"99"_s, c, report<Account>(d));
        },
        "POST", u"/api/oauth_signup"_s,
        {{u"login_name"_s, u""_s}, {u"nick_name"_s, u"小张"_s}, {u"password"_s, kMd5Of123456},
            {u"oauth_id"_s, u"oid"_s}, {u"oauth_name"_s, u"名"_s}, {u"oauth_type"_s, u"qq"_s},
            {u"access_token"_s, u"tok"_s}, {u"expires_in"_s, u"99"_s}},
        kInternalAccount, u"user 7 internal 7"_s, QString()});
    r.push_back({"bind_oauth sends the signed-in name",
        [](QObject *c, Done d) {
            // The first argument "ignored" is not sent; login_name comes from the signed-in
            // account. The null password goes as the empty-string digest. This reply uses "error"
            // and "message" instead of "ret" and "msg", and still gives null plus its message.
            return QDMapiNet::ThirdPartyAccentBindingloginName(u"ignored"_s, u"true"_s, QString(),
                u"oid"_s, u"名"_s, u"QQ"_s, u"tok"_s, u"99"_s, c, report<Account>(d));
        },
        "POST", u"/api/bind_oauth"_s,
        {{u"login_name"_s, u"amy"_s}, {u"is_bind"_s, u"true"_s}, {u"password"_s, kMd5OfEmpty},
            {u"oauth_id"_s, u"oid"_s}, {u"oauth_name"_s, u"名"_s}, {u"oauth_type"_s, u"QQ"_s},
            {u"access_token"_s, u"tok"_s}, {u"expires_in"_s, u"99"_s}},
        R"({"error":3,"message":"已绑定"})", u"null"_s, u"已绑定"_s});
    r.push_back({"bind_internal",
        [](QObject *c, Done d) {
            // bind_internal sends the signed-in name as login_name and the name to bind as
            // bind_name.
            return QDMapiNet::internetBind(u"train02"_s, u"123456"_s, c, report<bool>(d));
        },
        "POST", u"/api/bind_internal"_s,
        {{u"login_name"_s, u"amy"_s}, {u"bind_name"_s, u"train02"_s},
            {u"password"_s, kMd5Of123456}},
        R"({"ret":0})", u"true"_s, QString()});
    r.push_back({"bind_internal refused",
        [](QObject *c, Done d) {
            // A reply with no "ret" but with some other status key gives false and the generic
            // text.
            return QDMapiNet::internetBind(u"train02"_s, u"123456"_s, c, report<bool>(d));
        },
        "POST", u"/api/bind_internal"_s,
        {{u"login_name"_s, u"amy"_s}, {u"bind_name"_s, u"train02"_s},
            {u"password"_s, kMd5Of123456}},
        R"({"status":2})", u"false"_s, u"未知错误"_s});
    r.push_back({"update_user field",
        [](QObject *c, Done d) {
            // updateUserField sends the named field as its own form key next to the signed-in
            // login_name.
            return QDMapiNet::updateUserField(u"sex"_s, u"F"_s, c, report<Account>(d));
        },
        "POST", u"/api/update_user"_s, {{u"login_name"_s, u"amy"_s}, {u"sex"_s, u"F"_s}},
        kBoundAccount, u"user 7 internal 8"_s, QString(), true});
    r.push_back({"update_user nick name",
        [](QObject *c, Done d) {
            // update_userPost sends the login name it is given, "zhang", not the signed-in "amy".
            return QDMapiNet::update_userPost(u"zhang"_s, u"新名"_s, c, report<Account>(d));
        },
        "POST", u"/api/update_user"_s, {{u"login_name"_s, u"zhang"_s}, {u"nick_name"_s, u"新名"_s}},
        kBoundAccount, u"user 7 internal 8"_s, QString()});
    r.push_back({"change_password",
        [](QObject *c, Done d) {
            // Both passwords go only as digests, under old_pass and new_pass.
            return QDMapiNet::userUpdatePasswordOld(u"123456"_s, u"654321"_s, c, report<bool>(d));
        },
        "POST", u"/api/change_password"_s,
        {{u"login_name"_s, u"amy"_s}, {u"old_pass"_s, kMd5Of123456}, {u"new_pass"_s, kMd5Of654321}},
        R"({"ret":0,"msg":"ok"})", u"true"_s, QString()});
    // The numeric platform id 5 is sent as the text "5".
    r.push_back({"switch_platform",
        [](QObject *c, Done d) { return QDMapiNet::getSwitchPlatform(5, c, report<Account>(d)); },
        "POST", u"/api/switch_platform"_s,
        {{u"login_name"_s, u"amy"_s}, {u"platform_id"_s, u"5"_s}}, kInternalAccount,
        u"user 7 internal 7"_s, QString()});
    // --- start-up, inbox, feedback ---
    r.push_back({"sync_config",
        [](QObject *c, Done d) {
            // Besides the seven values, the request adds the signed-in login_name and sync_chat
            // "Y"; the completion gets the whole reply.
            return QDMapiNet::getSync_configDid(u"D"_s, u"ios 16"_s, u"x86_64"_s, u"100"_s,
                u"DOLMAREX"_s, u"1.5/2.5"_s, u""_s, c, report<QJsonValue>(d));
        },
        "POST", u"/api/sync_config"_s,
        {{u"did"_s, u"D"_s}, {u"os"_s, u"ios 16"_s}, {u"model"_s, u"x86_64"_s},
            {u"build"_s, u"100"_s}, {u"source"_s, u"DOLMAREX"_s}, {u"geo"_s, u"1.5/2.5"_s},
            {u"apps"_s, u""_s}, {u"login_name"_s, u"amy"_s}, {u"sync_chat"_s, u"Y"_s}},
        R"({"ret":0,"token":{"id":"t"}})", uR"({"ret":0,"token":{"id":"t"}})"_s, QString()});
    r.push_back({"message_list",
        [](QObject *c, Done d) { return QDMapiNet::message_listComplete(c, report<Messages>(d)); },
        "GET", u"/api/message_list"_s, {{u"login_name"_s, u"amy"_s}},
        R"({"list":[{"id":"m1"},3,{"id":"m2"}]})", u"2: m1,m2"_s, QString()});
    r.push_back({"message_list failed keeps list",
        [](QObject *c, Done d) { return QDMapiNet::message_listComplete(c, report<Messages>(d)); },
        "GET", u"/api/message_list"_s, {{u"login_name"_s, u"amy"_s}},
        R"({"ret":1,"msg":"忙","list":[{"id":"m1"}]})", u"1: m1"_s, u"忙"_s});
    r.push_back({"message_list without list",
        [](QObject *c, Done d) { return QDMapiNet::message_listComplete(c, report<Messages>(d)); },
        "GET", u"/api/message_list"_s, {{u"login_name"_s, u"amy"_s}}, R"({"list":{"id":"m1"}})",
        u"0: "_s, QString()});
    r.push_back({"message_read",
        [](QObject *c, Done d) { return QDMapiNet::messageViewd(u"m1"_s, c, report<bool>(d)); },
        "POST", u"/api/message_read"_s, {{u"login_name"_s, u"amy"_s}, {u"message_id"_s, u"m1"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    r.push_back({"check_update",
        [](QObject *c, Done d) { return QDMapiNet::checkUpdate(c, report<QJsonValue>(d)); }, "GET",
        u"/api/check_update"_s,
        {{u"version_type"_s, u"iphone"_s}, {u"version_build"_s, SXAppVersion()}},
        R"({"version":{"latest":{"version":"2.0"}}})", uR"({"version":"2.0"})"_s, QString()});
    r.push_back({"check_update failed still reads",
        [](QObject *c, Done d) { return QDMapiNet::checkUpdate(c, report<QJsonValue>(d)); }, "GET",
        u"/api/check_update"_s,
        {{u"version_type"_s, u"iphone"_s}, {u"version_build"_s, SXAppVersion()}},
        R"({"ret":2,"version":{"latest":{"v":1}}})", uR"({"v":1})"_s, u"未知错误"_s});
    r.push_back({"check_update without version",
        [](QObject *c, Done d) { return QDMapiNet::checkUpdate(c, report<QJsonValue>(d)); }, "GET",
        u"/api/check_update"_s,
        {{u"version_type"_s, u"iphone"_s}, {u"version_build"_s, SXAppVersion()}}, R"({})",
        u"undefined"_s, QString()});
    r.push_back({"module_list",
        [](QObject *c, Done d) { return QDMapiNet::getModuleList(c, report<QJsonValue>(d)); },
        "GET", u"/api/module_list"_s, {}, R"({"modules":[]})", uR"({"modules":[]})"_s, QString()});
    r.push_back({"module_list failed",
        [](QObject *c, Done d) { return QDMapiNet::getModuleList(c, report<QJsonValue>(d)); },
        "GET", u"/api/module_list"_s, {}, R"({"ret":1,"modules":[]})", u"undefined"_s,
        u"未知错误"_s});
    // --- envelope faults: what is not a clear success is a failure ---
    r.push_back({"ret not a number",
        [](QObject *c, Done d) { return QDMapiNet::messageViewd(u"m1"_s, c, report<bool>(d)); },
        "POST", u"/api/message_read"_s, {{u"login_name"_s, u"amy"_s}, {u"message_id"_s, u"m1"_s}},
        R"({"ret":"oops"})", u"false"_s, u"未知错误"_s});
    r.push_back({"reply not an object",
        [](QObject *c, Done d) { return QDMapiNet::messageViewd(u"m1"_s, c, report<bool>(d)); },
        "POST", u"/api/message_read"_s, {{u"login_name"_s, u"amy"_s}, {u"message_id"_s, u"m1"_s}},
        R"([0])", u"false"_s, u"未知错误"_s});
    return r;
}

} // namespace

// Runs the endpoint table against the fixture's test server, then the targeted tests described at
// the top of the file.
class TstQDMapiNet final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around every test function, so each one starts from a fresh
    // fixture.
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void endpoints_data() { addRows(rows()); }
    void endpoints() { m_fixture.runTableRow(rows(), this); }

    // Every endpoint that answers an account: a success that names no account with an id is an
    // error, never (no account, no text).
    void successWithoutAccountIsAnError_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("reply");
        const std::vector<Row> all = rows();
        // Picks every row whose expected result starts with "user ", that is, every call that
        // answers an account, and adds three reply variants for each.
        for (int i = 0; i < int(all.size()); ++i) {
            const Row &row = all[size_t(i)];
            if (!row.result.startsWith(u"user "))
                continue;
            QTest::addRow("%s: no user_info", row.name) << i << QByteArray(R"({"ret":0})");
            QTest::addRow("%s: user_info null", row.name)
                << i << QByteArray(R"({"ret":0,"user_info":null})");
            QTest::addRow("%s: no id", row.name)
                << i << QByteArray(R"({"ret":0,"user_info":{"login_name":"zhang"}})");
        }
    }
    void successWithoutAccountIsAnError()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, reply);
        // Reuses the row's call and expected request, and replaces only the reply and the expected
        // outcome.
        Row changed = rows()[size_t(row)];
        changed.reply = reply;
        changed.result = u"null"_s;
        changed.text = u"未知错误"_s;
        runRow(*m_fixture.server, changed, this);
    }

    // Every login name the main server gets from the accounts is "" when nobody is signed in.
    void nobodySignedInSendsEmptyLoginName()
    {
        // Resets the hooks so that no account is signed in.
        ApiHooks::reset();
        // Stubs all eight paths with "{}" so every request gets an answer.
        for (const char *path : {"bind_oauth", "bind_internal", "update_user", "change_password",
                 "switch_platform", "sync_config", "message_list", "message_read"})
            m_fixture.server->setJson(u"/api/"_s + QLatin1StringView(path), "{}");
        int calls = 0;
        auto flagDone = [&calls](SXNetOperation *, bool, const QString &) { ++calls; };
        auto accountDone
            = [&calls](SXNetOperation *, const Account &, const QString &) { ++calls; };
        QDMapiNet::ThirdPartyAccentBindingloginName(
            u"x"_s, u"true"_s, {}, {}, {}, {}, {}, {}, this, accountDone);
        QDMapiNet::internetBind(u"b"_s, u"p"_s, this, flagDone);
        QDMapiNet::updateUserField(u"sex"_s, u"M"_s, this, accountDone);
        QDMapiNet::userUpdatePasswordOld(u"a"_s, u"b"_s, this, flagDone);
        QDMapiNet::getSwitchPlatform(u"1"_s, this, accountDone);
        QDMapiNet::getSync_configDid({}, {}, {}, {}, {}, {}, {}, this,
            [&calls](SXNetOperation *, const QJsonValue &, const QString &) { ++calls; });
        QDMapiNet::message_listComplete(
            this, [&calls](SXNetOperation *, const Messages &, const QString &) { ++calls; });
        QDMapiNet::messageViewd(u"m"_s, this, flagDone);
        // All eight completions have run, and each call made exactly one request.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 8, TestWaits::kTryMs);
        QCOMPARE(m_fixture.server->count(), 8);
        for (const auto &req : m_fixture.server->requests()) {
            // GET requests carry login_name in the query, POST requests in the form.
            const auto &fields = req.method == "GET" ? req.query : req.form;
            QVERIFY2(fields.contains(u"login_name"_s), qPrintable(req.path));
            // The field has to be present and empty, not left out.
            QCOMPARE(fields.value(u"login_name"_s), u""_s);
        }
    }

    // A login name is outside text: whatever it holds arrives as one intact value.
    void loginNameIsEncoded()
    {
        // Holds every character that would split or end a query value (&, =, space, #, ?, an
        // escaped slash) plus a non-ASCII letter.
        const QString awkward = u"a&b=c d#e?f%2F/学"_s;
        ApiHooks::current().normalUser = [awkward] {
            auto user = QSharedPointer<XUser>::create();
            user->login_name = awkward;
            return user;
        };
        m_fixture.server->setJson(u"/api/message_list"_s, R"({"list":[]})");
        int calls = 0;
        QDMapiNet::message_listComplete(
            this, [&calls](SXNetOperation *, const Messages &, const QString &) { ++calls; });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        // One key only: the ampersand and the equals sign did not break the value into extra
        // fields.
        QCOMPARE(m_fixture.server->last().query.keys(), QStringList {u"login_name"_s});
        QCOMPARE(m_fixture.server->last().query.value(u"login_name"_s), awkward);
    }

    void avatarGoesAsJpegPart()
    {
        m_fixture.server->setJson(u"/api/update_user"_s, kBoundAccount);
        // A small solid picture is enough to check the encoding and the multipart layout.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        int calls = 0;
        QDMapiNet::updateUserField(u"avator"_s, picture, this,
            [&calls](SXNetOperation *, const Account &, const QString &) { ++calls; });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        const auto &req = m_fixture.server->last();
        // The form keeps an empty "avator" field while the image itself goes as a file part named
        // "avatar".
        QCOMPARE(
            req.form, (QMap<QString, QString> {{u"login_name"_s, u"amy"_s}, {u"avator"_s, u""_s}}));
        const TestServer::Part *file = req.file(u"avatar"_s);
        QVERIFY(file);
        QCOMPARE(file->fileName, u"touxiang_pic.jpg"_s);
        QCOMPARE(file->contentType, "application/octet-stream; charset=UTF-8");
        QVERIFY(file->data.startsWith("\xff\xd8")); // JPEG
        // The file part comes after all the plain fields.
        QCOMPARE(req.parts.constLast().name, u"avatar"_s);
    }

    void tokenHeader_data()
    {
        // An empty record means nothing is written to the cache.
        QTest::addColumn<QByteArray>("record"); // the cached "upDate", empty for none
        QTest::addColumn<QByteArray>("header"); // empty: no header
        QTest::newRow("no record") << QByteArray() << QByteArray();
        QTest::newRow("record without token") << QByteArray(R"({"currentime":1})") << QByteArray();
        QTest::newRow("token without id")
            << QByteArray(R"({"token":{"expires":5}})") << QByteArray();
        QTest::newRow("token") << QByteArray(R"({"token":{"id":"tk-1","expires":5}})")
                               << QByteArray("tk-1");
        QTest::newRow("token with line break")
            << QByteArray(R"({"token":{"id":"a\r\nX: y"}})") << QByteArray();
    }
    void tokenHeader()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, header);
        if (!record.isEmpty())
            QVERIFY(
                DiskCacheHelper::setJson(QJsonDocument::fromJson(record).object(), u"upDate"_s));
        m_fixture.server->setJson(u"/api/module_list"_s, "{}");
        int calls = 0;
        QDMapiNet::getModuleList(
            this, [&calls](SXNetOperation *, const QJsonValue &, const QString &) { ++calls; });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        // The header is present exactly when a usable token id exists, and it carries that id
        // unchanged.
        QCOMPARE(m_fixture.server->last().hasHeader("Qd-Token"), !header.isEmpty());
        QCOMPARE(m_fixture.server->last().header("Qd-Token"), header);
        QVERIFY(!m_fixture.server->last().hasHeader("X"));
    }

    void feedbackGetsTheKitsAnswer()
    {
        DiskCacheHelper::setJson(
            QJsonObject {{u"token"_s, QJsonObject {{u"id"_s, u"tk"_s}}}}, u"upDate"_s);
        m_fixture.server->setJson(u"/api/feedback"_s, R"({"ret":1,"msg":"x"})");
        int calls = 0;
        QJsonValue response;
        bool failed = true;
        // feedbackPost uses the raw completion: no message text, only an optional transport error.
        QDMapiNet::feedbackPost(u"feedback"_s, {{u"message"_s, u"好"_s}}, this,
            [&](SXNetOperation *, const QJsonValue &r, const std::optional<SXNetError> &e) {
                ++calls;
                response = r;
                failed = e.has_value();
            });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QVERIFY(!failed); // the caller judges "ret" itself
        QCOMPARE(response.toObject().value(u"ret"_s).toInt(), 1);
        // The form is exactly the given fields: feedback adds no login_name of its own.
        QCOMPARE(m_fixture.server->last().form, (QMap<QString, QString> {{u"message"_s, u"好"_s}}));
        QCOMPARE(m_fixture.server->last().header("Qd-Token"), "tk");
    }

    // The chat identity: only a successful reply with a usable identity replaces the stored one.
    void syncConfigChatIdentity_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("handed"); // name handed to the bridge, null: nothing handed
        QTest::newRow("success with identity")
            << false
            << QByteArray(R"({"ret":0,"chat_info":{"name":"im1","pass":"p","cs_name":"kf"}})")
            << u"im1"_s;
        // This reply has no "ret" at all and still counts as a success here.
        QTest::newRow("stored, success with identity")
            << true << QByteArray(R"({"chat_info":{"name":"im2"}})") << u"im2"_s;
        QTest::newRow("failed with identity")
            << true << QByteArray(R"({"ret":1,"chat_info":{"name":"im3"}})") << QString();
        QTest::newRow("identity not an object")
            << true << QByteArray(R"({"ret":0,"chat_info":"x"})") << QString();
        QTest::newRow("identity without name")
            << true << QByteArray(R"({"ret":0,"chat_info":{"pass":"p"}})") << QString();
        QTest::newRow("no identity") << false << QByteArray(R"({"ret":0})") << QString();
        QTest::newRow("reply not an object")
            << true << QByteArray(R"([{"chat_info":{"name":"im4"}}])") << QString();
    }
    void syncConfigChatIdentity()
    {
        QFETCH(bool, stored);
        QFETCH(QByteArray, reply);
        QFETCH(QString, handed);
        int handedCount = 0;
        QString handedName;
        // The stored identity is named "old" when present, or null when none is stored.
        ApiHooks::current().loadUserChatID = [stored] {
            if (!stored)
                return QSharedPointer<ChantModel>();
            auto chat = QSharedPointer<ChantModel>::create();
            chat->name = u"old"_s;
            return chat;
        };
        // Records each identity handed on, and the name it carried.
        ApiHooks::current().synChantUserifnoID = [&](const QSharedPointer<ChantModel> &chat) {
            ++handedCount;
            handedName = chat ? chat->name : u"(nil)"_s;
        };
        m_fixture.server->setJson(u"/api/sync_config"_s, reply);
        int calls = 0;
        // Set when the completion runs, to show that any hand-over happened before it.
        int handedBeforeCompletion = -1;
        QDMapiNet::getSync_configDid({}, {}, {}, {}, {}, {}, {}, this,
            [&](SXNetOperation *, const QJsonValue &, const QString &) {
                ++calls;
                handedBeforeCompletion = handedCount;
            });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        // sync_chat is "Y" only when no identity is stored, and empty otherwise.
        QCOMPARE(m_fixture.server->last().form.value(u"sync_chat"_s), stored ? u""_s : u"Y"_s);
        // Something is handed on only after a successful reply whose chat_info is an object with a
        // name; every other case leaves the stored identity alone.
        QCOMPARE(handedCount, handed.isNull() ? 0 : 1);
        QCOMPARE(handedBeforeCompletion, handedCount);
        if (!handed.isNull())
            QCOMPARE(handedName, handed);
    }

    void transportFailureIsNetworkErrorText()
    {
        // Nothing listens on port 1, so the connection is refused.
        AppDirs::settings()->setValue(u"servers/main"_s, u"http://127.0.0.1:1/api/"_s);
        int calls = 0;
        QString text;
        // Starts non-null so the test can see the completion set it to null.
        Account user = QSharedPointer<XUser>::create();
        QDMapiNet::getEmailLoginName(
            u"a"_s, u"b"_s, this, [&](SXNetOperation *, const Account &u, const QString &t) {
                ++calls;
                user = u;
                text = t;
            });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        // Qt's English "Connection refused" (no Chinese catalogue here) is not shown.
        QCOMPARE(text, u"网络错误"_s);
        // The refused request answers a null account along with the text.
        QVERIFY(!user);
    }

    void destroyedReceiverGetsNothing()
    {
        m_fixture.server->setJson(u"/api/message_read"_s, "{}");
        int calls = 0;
        // Deleted before the event loop runs, while the request is still under way.
        auto *screen = new QObject;
        QPointer<SXNetOperation> op = QDMapiNet::messageViewd(
            u"m"_s, screen, [&calls](SXNetOperation *, bool, const QString &) { ++calls; });
        delete screen;
        // The operation deletes itself once the request is over, but the completion never reaches
        // the deleted receiver.
        QTRY_VERIFY_WITH_TIMEOUT(!op, TestWaits::kTryMs);
        QCOMPARE(calls, 0);
    }

private:
    EndpointFixture m_fixture;
};

// Runs the test object under QTest's standard main.
QTEST_MAIN(TstQDMapiNet)
#include "tst_qdmapinet.moc"
