/*
 * Tests the SXNet HTTP client against local test servers. It covers URL joining, common parameters
 * and path encoding, and what each request form puts on the wire. It also covers how replies and
 * failures reach the caller, and how POSTs behave around closed, idle or busy connections. The
 * remaining cases are timeouts under a manual clock, size caps, and the shared cookie jar. Before
 * each test function, init gives m_client a fresh server and data directory. Most tests send a
 * request, poll until an Outcome has counted a call, inspect the server's last recorded request,
 * then call settle() and check the count again to catch a second completion.
 */
#include "kit/net/sxapp.h"
#include "kit/net/sxnet.h"
#include "kit/net/sxnetreply.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/network/postconnections.h"
#include "support/holdingserver.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Returns the settable base as the API server, so every test can aim requests at its own server.
// It also adds an X-Client header that the GET test checks on the wire.
class TestClient final : public SXNet
{
public:
    QString base;
    QString ApiServer() const override { return base; }
    SXNetHeaders defaultHeader() const override { return {{"X-Client", "test"}}; }
};

// Counts the requests that go through each two-callback form, then sends them as the kit does.
class CountingClient final : public SXNet
{
public:
    QString base;
    // Mutable because the overrides are const. It records the verb each time a two-callback form
    // is entered, so a test can see which route a completion-form call took.
    mutable QStringList forms;
    using SXNet::del;
    using SXNet::get;
    using SXNet::post;
    QString ApiServer() const override { return base; }
    SXNetOperation *get(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetSuccess success, SXNetFailure failure) const override
    {
        forms << u"GET"_s;
        // Forwards the moved callbacks unchanged, so the request behaves exactly as with a plain
        // SXNet.
        return SXNet::get(path, pars, context, std::move(success), std::move(failure));
    }
    SXNetOperation *post(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetSuccess success, SXNetFailure failure) const override
    {
        forms << u"POST"_s;
        return SXNet::post(path, pars, context, std::move(success), std::move(failure));
    }
    SXNetOperation *del(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetSuccess success, SXNetFailure failure) const override
    {
        forms << u"DELETE"_s;
        return SXNet::del(path, pars, context, std::move(success), std::move(failure));
    }
};

// What one completion received.
struct Outcome
{
    // Counting calls, rather than just flagging them, is what lets settle() expose a completion
    // that runs twice.
    int calls = 0;
    // Stays false when the completion gets a null operation, as for a request that could not be
    // built.
    bool hadOperation = false;
    QJsonValue response;
    std::optional<SXNetError> error;

    // The lambda captures this, so the Outcome must stay alive until its completion has run or
    // been dropped.
    SXNetComplete recorder()
    {
        return [this](SXNetOperation *op, const QJsonValue &r, const std::optional<SXNetError> &e) {
            ++calls;
            hadOperation = op != nullptr;
            response = r;
            error = e;
        };
    }
};

// Lets deleted replies go and late signals arrive, so a second completion would show.
void settle()
{
    // processEvents alone does not carry out deleteLater deletions, so those are sent first. Any
    // signal a dying reply emits then gets its chance to reach the completion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Each private slot is a Qt Test function; a function with a _data partner runs once per row added
// there.
class TstSXNet final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test function gets its own data directory and server; the UDID test expects no
        // stored SXUDID when it starts.
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        m_client.base = m_server->baseUrl();
    }
    void cleanup()
    {
        // Puts the clock back to real time even after a test that set it to manual, so no later
        // test runs on a frozen clock.
        Clock::setReal();
        m_server.reset();
        m_data.reset();
    }

    void url_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Absolute URLs with either scheme pass through unchanged and ignore the base.
        QTest::newRow("absolute http") << u"http://a/api/"_s << u"http://b/x"_s << u"http://b/x"_s;
        QTest::newRow("absolute https")
            << u"http://a/api/"_s << u"https://b/x"_s << u"https://b/x"_s;
        // A relative path is appended to the base.
        QTest::newRow("relative") << u"http://a/api/"_s << u"user/info"_s
                                  << u"http://a/api/user/info"_s;
        QTest::newRow("base without slash")
            << u"http://a/api"_s << u"user"_s << u"http://a/api/user"_s;
        // A leading slash is not collapsed, which yields a double slash.
        QTest::newRow("leading slash kept")
            << u"http://a/api/"_s << u"/user"_s << u"http://a/api//user"_s;
    }
    void url()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        m_client.base = base;
        QTEST(m_client.url(path), "expected");
    }

    void commonParams()
    {
        // A bare SXNet is enough here, since common parameters do not involve a server.
        SXNet plain;
        const QVariantMap none = plain.httpCommonParams({});
        QStringList keys = {u"sx_plat"_s, u"sx_appversion"_s, u"sx_osversion"_s, u"sx_udid"_s,
            u"sx_resolution"_s, u"sx_ts"_s};
        // sx_platname is present only when a hardware model is known, so the expected key set
        // depends on the machine.
        if (!SXApp::hardwareModel().isEmpty())
            keys << u"sx_platname"_s;
        // QVariantMap returns its keys in sorted order, so the expected list is sorted before the
        // comparison.
        keys.sort();
        QCOMPARE(none.keys(), keys);
        QCOMPARE(none.value(u"sx_plat"_s).toString(), u"ios"_s);
        QCOMPARE(none.value(u"sx_appversion"_s).toString(), SXAppVersion());

        // A caller's sx_ts is replaced by the generated timestamp, while other caller keys such as
        // "a" pass through.
        const QVariantMap mine = plain.httpCommonParams({{u"sx_ts"_s, u"mine"_s}, {u"a"_s, 1}});
        QVERIFY(mine.value(u"sx_ts"_s).toString() != u"mine"_s);
        QVERIFY(mine.value(u"sx_ts"_s).toDouble() > 7e8); // seconds since 2001
        QCOMPARE(mine.value(u"a"_s).toInt(), 1);
    }

    void udidIsStoredOnceAndKept()
    {
        // An empty id is neither stored nor written to settings.
        QCOMPARE(SXApp::loadOrStoreUdid(QString()), QString()); // nothing to store
        QVERIFY(!AppDirs::settings()->contains(u"SXUDID"_s));
        QCOMPARE(SXApp::loadOrStoreUdid(u"AAAA-1"_s), u"AAAA-1"_s);
        QCOMPARE(AppDirs::settings()->value(u"SXUDID"_s).toString(), u"AAAA-1"_s);
        // Once an id is stored, the first value wins over any later one.
        QCOMPARE(SXApp::loadOrStoreUdid(u"BBBB-2"_s), u"AAAA-1"_s); // vendor id changed: kept
    }

    void localizedText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Only the text after the last "->" is kept; a key without an arrow comes back whole; a
        // trailing arrow yields an empty string.
        QTest::newRow("path") << u"nav->button->关闭"_s << u"关闭"_s;
        QTest::newRow("plain") << u"关闭"_s << u"关闭"_s;
        QTest::newRow("trailing arrow") << u"nav->"_s << QString();
    }
    void localizedText()
    {
        QFETCH(QString, key);
        QTEST(SXLocalizedText(key), "expected");
    }

    void buildJsonPathEncodesArguments()
    {
        QCOMPARE(SXNet::buildJsonPath(u"public_course"_s), u"public_course"_s);
        // Each %@ is replaced in order by its percent-encoded argument, while the template's own
        // ?, & and = stay. For example, "x&y=z" becomes "x%26y%3Dz", and the space, slash and
        // UTF-8 bytes of the second argument are escaped too.
        QCOMPARE(SXNet::buildJsonPath(u"t?a=%@&b=%@"_s, {u"x&y=z"_s, u"学 习/1"_s}),
            u"t?a=x%26y%3Dz&b=%E5%AD%A6%20%E4%B9%A0%2F1"_s);
    }

    // Each kind of request: what goes over the wire.
    void getSendsQueryHeadersAndCommonParams()
    {
        // The server sees the path under /api/ because the base ends in /api/.
        m_server->setJson(u"/api/list"_s, R"({"ok":1})");
        Outcome out;
        // The query already in the path ("own=1") is merged with the parameters. The QPointer
        // shows whether the operation object still exists.
        QPointer<SXNetOperation> op = m_client.get(
            u"list?own=1"_s, {{u"q"_s, u"a b&c+学"_s}, {u"n"_s, 7}}, this, out.recorder());
        QVERIFY(op);
        // Polls the event loop until the completion has run or the timeout passes.
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        const auto &req = m_server->last();
        QCOMPARE(req.method, "GET");
        QCOMPARE(req.path, u"/api/list"_s);
        QCOMPARE(req.query.value(u"own"_s), u"1"_s);
        // A value containing a space, &, + and non-ASCII text arrives unchanged, so it was escaped
        // correctly in the query.
        QCOMPARE(req.query.value(u"q"_s), u"a b&c+学"_s);
        QCOMPARE(req.query.value(u"n"_s), u"7"_s);
        QVERIFY(req.query.contains(u"sx_udid"_s));
        QCOMPARE(req.header("X-Client"), "test");
        QVERIFY(out.hadOperation);
        QVERIFY(!out.error);
        QCOMPARE(out.response.toObject().value(u"ok"_s).toInt(), 1);
        // After the reply is deleted and late events are processed, the completion must still have
        // run only once.
        settle();
        QCOMPARE(out.calls, 1);
    }

    void postAndDelete()
    {
        m_server->setJson(u"/api/p"_s, R"([1,2])");
        Outcome post;
        // POST parameters go in a form-encoded body. The value contains = and & to show they are
        // escaped within the body.
        m_client.post(u"p"_s, {{u"name"_s, u"张三=1&2"_s}}, this, post.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(post.calls, 1, TestWaits::kTryMs);
        QCOMPARE(m_server->last().method, "POST");
        QVERIFY(m_server->last()
                    .header("content-type")
                    .startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(m_server->last().form.value(u"name"_s), u"张三=1&2"_s);
        QVERIFY(m_server->last().form.contains(u"sx_plat"_s));
        QVERIFY(post.response.isArray());

        Outcome del;
        // DELETE, like GET, carries its parameters in the query.
        m_client.del(u"p"_s, {{u"id"_s, 3}}, this, del.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(del.calls, 1, TestWaits::kTryMs);
        QCOMPARE(m_server->last().method, "DELETE");
        QCOMPARE(m_server->last().query.value(u"id"_s), u"3"_s);
    }

    void multipart_data()
    {
        QTest::addColumn<bool>("asFile");
        QTest::newRow("file part") << true;
        QTest::newRow("plain field part") << false;
    }
    void multipart()
    {
        QFETCH(bool, asFile);
        m_server->setJson(u"/api/up"_s, R"({})");
        // The explicit length keeps every byte. The CRLF followed by "--x" looks like a boundary
        // line, so the data only comes back intact if the multipart framing is right.
        const QByteArray bytes("\xff\xd8\r\n--x\r\nbinary", 17);
        // The overload with a file name makes a file part; the three-argument overload makes a
        // plain field part.
        const SXNetFormData part = asFile
            ? SXNetFormData::initWithForm(bytes, u"avatar"_s, u"touxiang_pic.jpg"_s,
                u"application/octet-stream; charset=UTF-8"_s)
            : SXNetFormData::initWithForm("v", u"note"_s, u"text/plain"_s);
        Outcome out;
        // This post overload takes the extra part between the parameters and the context.
        m_client.post(u"up"_s, {{u"login_name"_s, u"amy"_s}}, part, this, out.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        const auto &req = m_server->last();
        QCOMPARE(req.form.value(u"login_name"_s), u"amy"_s);
        QVERIFY(req.form.contains(u"sx_ts"_s));
        // the fields come first, the extra part last
        QCOMPARE(req.parts.constLast().name, asFile ? u"avatar"_s : u"note"_s);
        if (asFile) {
            const TestServer::Part *file = req.file(u"avatar"_s);
            QVERIFY(file);
            QCOMPARE(file->fileName, u"touxiang_pic.jpg"_s);
            QCOMPARE(file->contentType, "application/octet-stream; charset=UTF-8");
            QCOMPARE(file->data, bytes);
        } else {
            // A part without a file name arrives as an ordinary form value, not as a file.
            QVERIFY(!req.file(u"note"_s));
            QCOMPARE(req.form.value(u"note"_s), u"v"_s);
        }
    }

    void rawPostCarriesLengthAndNoCommonParams()
    {
        m_server->setJson(u"/api/raw"_s, R"({})");
        Outcome out;
        // The body goes out exactly as given.
        m_client.postRaw(u"raw?x=1"_s, "0123456789", this, out.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        const auto &req = m_server->last();
        QCOMPARE(req.header("Content-Length"), "10");
        QCOMPARE(req.body, "0123456789");
        // Only the path's own "x" is in the query, which shows that no common parameters were
        // added.
        QCOMPARE(req.query.keys(), QStringList {u"x"_s});
    }

    // What the completion receives for each kind of reply.
    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QByteArray>("response"); // compact JSON, empty for none
        // A JSON object with a null member is passed through whole.
        QTest::newRow("ok json") << 200 << QByteArray("application/json")
                                 << QByteArray(R"({"a":null})") << false
                                 << QByteArray(R"({"a":null})");
        // text/json with a charset parameter and text/javascript count as JSON; status 201 counts
        // as success.
        QTest::newRow("text/json with charset") << 200 << QByteArray("text/json; charset=utf-8")
                                                << QByteArray("[1]") << false << QByteArray("[1]");
        QTest::newRow("text/javascript") << 201 << QByteArray("text/javascript") << QByteArray("{}")
                                         << false << QByteArray("{}");
        // A 500 reports an error yet still hands the decoded body to the completion.
        QTest::newRow("500 keeps body")
            << 500 << QByteArray("application/json") << QByteArray(R"({"msg":"坏"})") << true
            << QByteArray(R"({"msg":"坏"})");
        // A non-JSON content type, or JSON that does not parse, fails with no response value.
        QTest::newRow("html 200") << 200 << QByteArray("text/html") << QByteArray("<p>hi</p>")
                                  << true << QByteArray();
        QTest::newRow("broken json") << 200 << QByteArray("application/json")
                                     << QByteArray("{\"a\":") << true << QByteArray();
        // An empty body succeeds but delivers no value.
        QTest::newRow("empty body")
            << 200 << QByteArray("application/json") << QByteArray() << false << QByteArray();
        // A valid JSON top-level string is rejected, because only objects and arrays are accepted.
        QTest::newRow("bare string")
            << 200 << QByteArray("application/json") << QByteArray("\"x\"") << true << QByteArray();
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, failed);
        QFETCH(QByteArray, response);
        m_server->setReply(u"/api/r"_s, {status, contentType, body});
        Outcome out;
        m_client.get(u"r"_s, {}, this, out.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        QVERIFY(out.hadOperation);
        QCOMPARE(out.error.has_value(), failed);
        if (failed)
            QVERIFY(!out.error->description.isEmpty());
        if (response.isEmpty()) {
            QVERIFY(out.response.isUndefined());
        } else {
            // Every row with a response has an object or an array, so the document is built from
            // whichever it is and compared in compact form.
            const QJsonDocument doc = out.response.isObject()
                ? QJsonDocument(out.response.toObject())
                : QJsonDocument(out.response.toArray());
            QCOMPARE(doc.toJson(QJsonDocument::Compact), response);
        }
        settle();
        QCOMPARE(out.calls, 1);
    }

    void successAndFailureForms_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("status");
        // Adds six rows: each verb, once answered with 200 and once with 500.
        for (const QString &verb : {u"GET"_s, u"POST"_s, u"DELETE"_s}) {
            QTest::addRow("%s ok", qPrintable(verb)) << verb << 200;
            QTest::addRow("%s 500", qPrintable(verb)) << verb << 500;
        }
    }
    void successAndFailureForms()
    {
        QFETCH(QString, verb);
        QFETCH(int, status);
        m_server->setReply(u"/api/s"_s, {status, "application/json", R"({"msg":"坏"})"});
        CountingClient client;
        client.base = m_server->baseUrl();
        int successes = 0;
        int failures = 0;
        QJsonValue kept;
        const SXNetSuccess success = [&](SXNetOperation *op, const QJsonValue &response) {
            ++successes;
            // The operation is non-null in the success callback.
            QVERIFY(op);
            QCOMPARE(response.toObject().value(u"msg"_s).toString(), u"坏"_s);
        };
        const SXNetFailure failure = [&](SXNetOperation *op, const SXNetError &error) {
            ++failures;
            QCOMPARE(error.httpStatus, 500);
            // Read inside the failure callback while the operation is still alive. The test
            // expects it to equal the body of the 500 reply.
            kept = SXNet::responseObject(op); // the failed reply's body stays reachable
        };
        // Picks the two-callback form by verb, so one body of code serves every row.
        const auto send = [&](const SXNetSuccess &s, const SXNetFailure &f) {
            return verb == u"GET"_s ? client.get(u"s"_s, {}, this, s, f)
                : verb == u"POST"_s ? client.post(u"s"_s, {}, this, s, f)
                                    : client.del(u"s"_s, {}, this, s, f);
        };
        QVERIFY(send(success, failure));
        QTRY_COMPARE_WITH_TIMEOUT(successes + failures, 1, TestWaits::kTryMs);
        QCOMPARE(m_server->last().method, verb.toLatin1());
        QCOMPARE(failures, status == 500 ? 1 : 0);
        if (failures)
            QCOMPARE(kept.toObject().value(u"msg"_s).toString(), u"坏"_s);
        // Either callback may be left out.
        QVERIFY(send({}, {}));
        // With no callbacks, the only sign that the request went out is the server's request
        // count.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 2, TestWaits::kTryMs);

        // The completion form goes through the client's two-callback form, and after a failure
        // it gets what the failed reply decoded to.
        client.forms.clear();
        Outcome out;
        if (verb == u"GET"_s)
            client.get(u"s"_s, {}, this, out.recorder());
        else if (verb == u"POST"_s)
            client.post(u"s"_s, {}, this, out.recorder());
        else
            client.del(u"s"_s, {}, this, out.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        // A single entry equal to the verb shows that the completion form went through the
        // overridden two-callback method exactly once.
        QCOMPARE(client.forms, QStringList {verb});
        QCOMPARE(out.error.has_value(), status == 500);
        // Even after a 500, the completion gets the decoded body.
        QCOMPARE(out.response.toObject().value(u"msg"_s).toString(), u"坏"_s);
        settle();
        // After settling, the earlier callbacks have not run again.
        QCOMPARE(successes + failures, 1);
        QCOMPARE(out.calls, 1);
    }

    void transportFailure()
    {
        m_client.base = u"http://127.0.0.1:1/api/"_s; // nothing listens on port 1
        Outcome out;
        m_client.get(u"x"_s, {}, this, out.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        QVERIFY(out.error);
        // A refused connection is reported as a Transport error with no response.
        QCOMPARE(out.error->kind, SXNetError::Kind::Transport);
        QVERIFY(out.response.isUndefined());
    }

    // The server acts on a request, then the connection closes before a byte of the answer.
    // Qt sends such a request again by itself; a POST may have changed something on the
    // server, so it reaches the caller as a failure instead and goes once. A GET may go again.
    void requestClosedBeforeReply_data()
    {
        QTest::addColumn<QString>("form");
        // A POST a moment before: none, one answered, or one whose connection closed too.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("sent");
        // sent is how many act requests the server records. Every POST form must arrive once; a
        // GET arrives twice because it is retried.
        QTest::newRow("form POST") << u"post"_s << QString() << 1;
        QTest::newRow("form POST on a connection just used") << u"post"_s << u"answered"_s << 1;
        QTest::newRow("form POST after one closed") << u"post"_s << u"closed"_s << 1;
        QTest::newRow("multipart POST") << u"multipart"_s << QString() << 1;
        QTest::newRow("raw POST") << u"raw"_s << QString() << 1;
        QTest::newRow("GET goes again") << u"get"_s << QString() << 2;
    }
    void requestClosedBeforeReply()
    {
        QFETCH(QString, form);
        QFETCH(QString, before);
        QFETCH(int, sent);
        m_server->setJson(u"/api/act"_s, R"({"done":1})");
        // Sends a POST to /api/before first, so that act may leave on a connection that was
        // already used. With "closed", that POST's own connection closes too.
        if (!before.isEmpty()) {
            m_server->setJson(u"/api/before"_s, "{}");
            if (before == u"closed"_s)
                m_server->closeBeforeReply(u"/api/before"_s);
            Outcome earlier;
            m_client.post(u"before"_s, {}, this, earlier.recorder());
            QTRY_COMPARE_WITH_TIMEOUT(earlier.calls, 1, TestWaits::kTryMs);
            // The earlier POST fails only when its connection was closed.
            QCOMPARE(earlier.error.has_value(), before == u"closed"_s);
            // Drops the before request, so the later count covers only act.
            m_server->clearRequests();
        }
        m_server->closeBeforeReply(u"/api/act"_s);
        Outcome out;
        if (form == u"post"_s)
            m_client.post(u"act"_s, {{u"id"_s, 1}}, this, out.recorder());
        else if (form == u"multipart"_s)
            m_client.post(u"act"_s, {{u"id"_s, 1}}, std::nullopt, this, out.recorder());
        else if (form == u"raw"_s)
            m_client.postRaw(u"act"_s, "id=1", this, out.recorder());
        else
            m_client.get(u"act"_s, {{u"id"_s, 1}}, this, out.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        // Settling lets any second send or completion show before counting.
        settle();
        QCOMPARE(m_server->count(), sent);
        if (sent == 1) {
            QVERIFY(out.error);
            QCOMPARE(out.error->kind, SXNetError::Kind::Transport);
            // The failure carries the client's own text for this case, not Qt's message.
            QCOMPARE(out.error->description, SXNet::closedBeforeReplyText());
            QVERIFY(out.response.isUndefined());
        } else {
            QVERIFY(!out.error);
            // The retried GET gets the answer from its second send.
            QCOMPARE(out.response.toObject().value(u"done"_s).toInt(), 1);
        }
    }

    // Servers close a kept-alive connection once it has been idle for a while, and a POST that
    // leaves on it just then is lost with it: the server never saw it, yet it could only be
    // reported as unknown. POSTs sent in the last 50 ms before such a close, on a connection
    // that a GET or a POST used before, all arrive, once each. One server per POST gives each
    // its own connection, so they all run at once.
    void postJustBeforeAnIdleCloseArrivesOnce_data()
    {
        QTest::addColumn<int>("idleMs");
        QTest::newRow("2 s") << 2000;
        QTest::newRow("5 s") << 5000;
    }
    void postJustBeforeAnIdleCloseArrivesOnce()
    {
        QFETCH(int, idleMs);
        // Fifty server and client pairs, so each late POST has its own connection and all of them
        // run at the same time.
        constexpr int kPosts = 50;
        std::vector<std::unique_ptr<TestServer>> servers;
        std::vector<std::unique_ptr<TestClient>> clients;
        std::vector<Outcome> late(kPosts);
        for (int i = 0; i < kPosts; ++i) {
            TestServer *server = servers.emplace_back(std::make_unique<TestServer>()).get();
            server->closeIdleConnections(std::chrono::milliseconds(idleMs));
            server->setJson(u"/api/first"_s, R"({"ret":0})");
            server->setJson(u"/api/late"_s, R"({"ret":0})");
            TestClient *client = clients.emplace_back(std::make_unique<TestClient>()).get();
            client->base = server->baseUrl();
            // i*50/kPosts is simply i ms here, so the waits run from idleMs down to idleMs-49.
            // With 2000 that gives 2000 for i=0 and 1951 for i=49, spreading the POSTs across the
            // last 50 ms before the close.
            const std::chrono::milliseconds wait(idleMs - i * 50 / kPosts);
            // After the first request completes, a timer for the late POST is armed. late is
            // captured by reference and outlives every timer, because the test waits for all late
            // completions.
            SXNetComplete thenLate = [this, client, wait, i, &late](SXNetOperation *,
                                         const QJsonValue &, const std::optional<SXNetError> &) {
                // A precise timer keeps the millisecond spacing between the POSTs.
                QTimer::singleShot(wait, Qt::PreciseTimer, this, [this, client, i, &late] {
                    client->post(u"late"_s, {{u"n"_s, i}}, this, late[i].recorder());
                });
            };
            // Even indices use a GET and odd indices a POST first, so both kinds of earlier use
            // are covered.
            if (i % 2 == 0)
                client->get(u"first"_s, {}, this, thenLate);
            else
                client->post(u"first"_s, {}, this, thenLate);
        }
        const auto finished = [&late] {
            return std::count_if(
                late.cbegin(), late.cend(), [](const Outcome &o) { return o.calls; });
        };
        // Allows the whole idle period plus a 10 s margin.
        QTRY_COMPARE_WITH_TIMEOUT(finished(), kPosts, idleMs + 10'000);
        settle();
        QStringList failed;
        for (int i = 0; i < kPosts; ++i) {
            // Counts how often server i received the late POST; it must be exactly once.
            const auto arrived
                = std::count_if(servers[i]->requests().cbegin(), servers[i]->requests().cend(),
                    [](const TestServer::Request &r) { return r.path == u"/api/late"_s; });
            // Each failure records the index, the error text or "ok", and the arrival count, so
            // one message shows every miss.
            if (late[i].calls != 1 || late[i].error || arrived != 1) {
                failed << u"%1: %2 (arrived %3 times)"_s.arg(i)
                              .arg(late[i].error ? late[i].error->description : u"ok"_s)
                              .arg(arrived);
            }
        }
        QVERIFY2(failed.isEmpty(),
            qPrintable(
                u"%1 of %2 failed: %3"_s.arg(failed.size()).arg(kPosts).arg(failed.join(u"; "_s))));
    }

    // A POST that waits for a connection counts its time from its posting until it leaves; from
    // then on the server has the whole time for its answer. It is never sent in the instant it
    // is reported as timed out: one whose connection frees just before its time is up (which
    // then runs out the moment after it left, before anything of its way is heard) goes and gets
    // its answer, one whose connection frees just after fails unsent.
    void waitingPostTimesOutOnlyUnsent_data()
    {
        QTest::addColumn<int>("freedAfterMs"); // after the POST was posted
        QTest::addColumn<bool>("leaves");
        QTest::newRow("connection frees just before its time") << 59'900 << true;
        QTest::newRow("connection frees just after its time") << 60'100 << false;
    }
    void waitingPostTimesOutOnlyUnsent()
    {
        QFETCH(int, freedAfterMs);
        QFETCH(bool, leaves);
        using namespace std::chrono_literals;
        // On a manual clock, time limits move only through Clock::advance, which makes the 100 ms
        // margins either side of the limit exact.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        m_server->setJson(u"/api/held"_s, "{}");
        // Held requests stay open without an answer until they are released.
        m_server->holdReplies(u"/api/held"_s);
        m_server->setJson(u"/api/create_course_order"_s, R"({"ret":0})");
        m_server->holdReplies(u"/api/create_course_order"_s);
        const auto form = [this](const QString &path) {
            QNetworkRequest request(QUrl(m_server->baseUrl() + path));
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("application/x-www-form-urlencoded"));
            return request;
        };
        PostConnections posts;
        // Filling all kPerOrigin connections with held POSTs forces the next POST to wait for a
        // connection.
        std::vector<std::unique_ptr<QNetworkReply>> busy; // no time limit of their own
        for (int i = 0; i < PostConnections::kPerOrigin; ++i)
            busy.emplace_back(posts.post(form(u"held"_s), "a=1"));
        // Waits until the server really holds them all, so every connection is busy.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_server->heldCount(), PostConnections::kPerOrigin, TestWaits::kTryMs);

        QNetworkReply *order = posts.post(form(u"create_course_order"_s), "course_id=7");
        Outcome out;
        // Attaches the completion, with the transfer timeout and the size cap, directly to the
        // reply from PostConnections.
        SXNetReply::finishOnce(
            order, this, out.recorder(), SXNet::kTransferTimeout, SXNet::kMaxReplyBytes);
        // Moves the clock to just under or just over the waiting POST's limit, as named in each
        // row.
        Clock::advance(std::chrono::milliseconds(freedAfterMs));
        // In the "just after" row the POST runs out here while it is still waiting.
        settle();
        bool ranOut = false;
        // Once the waiting POST has been taken (waitingCount is 0), the clock jumps 200 ms past
        // its posting limit just after it left; ranOut makes this happen once.
        for (const auto &reply : busy) {
            // Runs after the freed connection took the waiting POST.
            connect(reply.get(), &QNetworkReply::finished, this, [&ranOut, &posts, leaves] {
                if (leaves && !ranOut && posts.waitingCount() == 0) {
                    ranOut = true;
                    Clock::advance(200ms);
                }
            });
        }
        // Releasing the held replies frees the connections.
        m_server->releaseHeld(u"/api/held"_s);
        const int busyCount = PostConnections::kPerOrigin;
        // In the "just after" row the POST has already failed. Once the busy replies finish and
        // 100 ms pass, the server has still seen only those, so the order was never sent.
        if (!leaves) {
            QCOMPARE(out.calls, 1);
            QVERIFY(out.error);
            QCOMPARE(out.error->kind, SXNetError::Kind::Transport);
            QTRY_VERIFY_WITH_TIMEOUT(std::all_of(busy.cbegin(), busy.cend(),
                                         [](const auto &reply) { return reply->isFinished(); }),
                TestWaits::kTryMs);
            QTest::qWait(100);
            QCOMPARE(m_server->count(), busyCount);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(ranOut, TestWaits::kTryMs);
        // The jump past its posting limit did not end the POST, because it had already left.
        QCOMPARE(out.calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), busyCount + 1, TestWaits::kTryMs);
        QCOMPARE(m_server->last().path, u"/api/create_course_order"_s);
        // Past the time counted from its posting, within the time counted from its leaving.
        Clock::advance(SXNet::kTransferTimeout - 1s);
        settle();
        QTest::qWait(50);
        QCOMPARE(out.calls, 0);
        // Called with no path, this releases every held reply, including the order.
        m_server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        QVERIFY2(!out.error, qPrintable(out.error ? out.error->description : QString()));
        settle();
        QCOMPARE(out.calls, 1);
        // The order reached the server exactly once.
        QCOMPARE(m_server->count(), busyCount + 1);
    }

    void requestThatCannotBeBuilt_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("pars");
        // Each row fails in a different way: a space in the path, no base, a non-HTTP scheme, or a
        // list value that cannot be encoded.
        QTest::newRow("space in path") << u"http://127.0.0.1/api/"_s << u"a b"_s << QVariantMap();
        QTest::newRow("no base") << QString() << u"x"_s << QVariantMap();
        QTest::newRow("other scheme") << u"ftp://h/api/"_s << u"x"_s << QVariantMap();
        QTest::newRow("unencodable value")
            << u"http://127.0.0.1/api/"_s << u"x"_s << QVariantMap {{u"l"_s, QVariantList {1}}};
    }
    void requestThatCannotBeBuilt()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QVariantMap, pars);
        m_client.base = base;
        Outcome get;
        // No operation is returned, and the completion is queued rather than run inside the call.
        QVERIFY(!m_client.get(path, pars, this, get.recorder()));
        QCOMPARE(get.calls, 0); // reported later, like any failure
        QTRY_COMPARE_WITH_TIMEOUT(get.calls, 1, TestWaits::kTryMs);
        QVERIFY(!get.hadOperation);
        QCOMPARE(get.error->kind, SXNetError::Kind::CannotBuild);
        QVERIFY(get.response.isUndefined());

        Outcome multipart;
        // The multipart form likewise returns null and reports later.
        QVERIFY(!m_client.post(path, pars, std::nullopt, this, multipart.recorder()));
        QTRY_COMPARE_WITH_TIMEOUT(multipart.calls, 1, TestWaits::kTryMs);
        QVERIFY(!multipart.hadOperation);

        if (pars.isEmpty()) { // raw POST has no parameters; it reports at once
            Outcome raw;
            QVERIFY(!m_client.postRaw(path, "x", this, raw.recorder()));
            QCOMPARE(raw.calls, 1);
            QVERIFY(!raw.hadOperation);
        }
    }

    void destroyedContextDropsCompletion()
    {
        m_server->setJson(u"/api/x"_s, R"({})");
        Outcome out;
        auto *context = new QObject;
        // The completion is tied to context, which is deleted before the reply arrives.
        QPointer<SXNetOperation> op = m_client.get(u"x"_s, {}, context, out.recorder());
        delete context;
        // The request is still sent once and the operation goes away, but the completion is
        // dropped.
        QTRY_VERIFY_WITH_TIMEOUT(!op, TestWaits::kTryMs); // the reply finished and went away
        QCOMPARE(out.calls, 0);
        QCOMPARE(m_server->count(), 1);
    }

    void abortedOperationReportsOnce()
    {
        m_server->setJson(u"/api/x"_s, R"({})");
        Outcome out;
        SXNetOperation *op = m_client.get(u"x"_s, {}, this, out.recorder());
        // Aborting right away must report an error once. The later finish must not cause a second
        // completion.
        op->abort();
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        QVERIFY(out.error);
        settle();
        QCOMPARE(out.calls, 1);
    }

    // A reply past the cap ends as soon as it says so or brings that much, while the server
    // still holds the connection open; the completion runs once, with a text the learner reads.
    void oversizedReplyEndsEarly_data()
    {
        QTest::addColumn<qint64>("announced"); // the Content-Length; negative: chunked
        QTest::addColumn<qint64>("sent"); // body bytes the server sends, then it holds on
        // Announces 300 MiB but sends only 1 KiB and then holds, so only the header can end this
        // one early.
        QTest::newRow("announced by its length") << qint64(300 * 1024 * 1024) << qint64(1024);
        // Chunked and 1 MiB over the cap, so counting the bytes is what ends it.
        QTest::newRow("streamed without a length")
            << qint64(-1) << SXNet::kMaxReplyBytes + 1024 * 1024;
    }
    void oversizedReplyEndsEarly()
    {
        QFETCH(qint64, announced);
        QFETCH(qint64, sent);
        // The connection stays open after sending, so a completion arriving within kTryMs shows an
        // early end rather than a server close.
        HoldingServer endless("application/json", announced, sent);
        QVERIFY(endless.isListening());
        m_client.base = endless.origin() + u"/api/"_s;
        Outcome out;
        m_client.get(u"big"_s, {}, this, out.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, TestWaits::kTryMs);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind, SXNetError::Kind::TooLarge);
        // The failure carries a fixed user-facing text.
        QCOMPARE(out.error->description, u"请求失败：服务器返回的数据过大"_s);
        QVERIFY(out.response.isUndefined());
        settle();
        QCOMPARE(out.calls, 1);
    }

    void largestFittingReplyIsRead()
    {
        // The string plus its 11-byte wrapper is 1013 bytes under kMaxReplyBytes, so it must be
        // read in full.
        const QByteArray json
            = "{\"html\":\"" + QByteArray(SXNet::kMaxReplyBytes - 1024, 'x') + "\"}";
        m_server->setReply(u"/api/large"_s, {200, "application/json", json});
        Outcome out;
        m_client.get(u"large"_s, {}, this, out.recorder());
        // A longer timeout for the large transfer.
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 20'000);
        QVERIFY(!out.error);
        QCOMPARE(out.response.toObject().value(u"html"_s).toString().size(),
            SXNet::kMaxReplyBytes - 1024);
    }

    // Every request keeps its cookies in the app's one jar: the session a POST signed in to goes
    // with a POST on a later connection and with a GET, and a cookie the jar already had goes
    // with the POSTs.
    void postsShareTheAppCookies()
    {
        m_server->setJson(u"/api/sign_in"_s, R"({"ret":0})");
        // The sign-in reply sets a session cookie.
        m_server->addReplyHeader(u"/api/sign_in"_s, "Set-Cookie", "zt_session=s1; Path=/");
        m_server->setJson(u"/api/p"_s, R"({"ret":0})");
        // The jar belongs to the shared network manager, so cookies set here reach every request.
        QNetworkCookieJar *jar = SXNet::networkManager()->cookieJar();
        // Inserted for the test server's host before any request, so it stands for a cookie the
        // jar already had.
        QNetworkCookie earlier("zt_theme", "dark");
        earlier.setDomain(u"127.0.0.1"_s);
        earlier.setPath(u"/"_s);
        jar->insertCookie(earlier);
        // Splits the last request's Cookie header into trimmed, sorted entries, so their order
        // does not matter.
        const auto carried = [this] {
            QList<QByteArray> cookies = m_server->last().header("cookie").split(';');
            for (QByteArray &cookie : cookies)
                cookie = cookie.trimmed();
            std::sort(cookies.begin(), cookies.end());
            return cookies;
        };
        const QList<QByteArray> both {"zt_session=s1", "zt_theme=dark"};

        Outcome signIn;
        m_client.post(u"sign_in"_s, {}, this, signIn.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(signIn.calls, 1, TestWaits::kTryMs);
        // The sign-in POST carries only the earlier cookie, since the session cookie arrives in
        // its own reply.
        QCOMPARE(carried(), QList<QByteArray> {"zt_theme=dark"});
        // Past the time a connection takes more POSTs: the next one goes on a new connection.
        QTest::qWait(int(PostConnections::kReuseWithin.count()) + 100);
        Outcome post;
        m_client.post(u"p"_s, {}, this, post.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(post.calls, 1, TestWaits::kTryMs);
        QCOMPARE(carried(), both);
        Outcome get;
        m_client.get(u"p"_s, {}, this, get.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(get.calls, 1, TestWaits::kTryMs);
        QCOMPARE(carried(), both);

        // Deletes the cookies for the test server, so the shared jar does not carry them into
        // later tests.
        const QList<QNetworkCookie> set = jar->cookiesForUrl(QUrl(m_server->baseUrl()));
        for (const QNetworkCookie &cookie : set)
            jar->deleteCookie(cookie);
    }

private:
    // Recreated in each init and reset in cleanup, after the server.
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    // Its base is set by init or by a test row, and kept between test functions.
    TestClient m_client;
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstSXNet)
#include "tst_sxnet.moc"
